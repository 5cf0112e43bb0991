#include "vendor/UUPDATE.h"

TFUPDATE* FUPDATE = nullptr;

TFUPDATE::TFUPDATE(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FUPDATE"));
}

TFUPDATE::~TFUPDATE() = default;
