#include "vendor/ULOGIN.h"

TFLOGIN* FLOGIN = nullptr;

TFLOGIN::TFLOGIN(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FLOGIN"));
}

TFLOGIN::~TFLOGIN() = default;
