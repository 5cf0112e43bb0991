#include "app/UBAR.h"

TFBAR* FBAR = nullptr;

TFBAR::TFBAR(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FBAR"));
}

TFBAR::~TFBAR() = default;
