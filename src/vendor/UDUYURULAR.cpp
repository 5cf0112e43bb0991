#include "vendor/UDUYURULAR.h"

TFDUYURULAR* FDUYURULAR = nullptr;

TFDUYURULAR::TFDUYURULAR(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDUYURULAR"));
}

TFDUYURULAR::~TFDUYURULAR() = default;
