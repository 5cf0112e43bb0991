#include "app/UDETAY.h"

TFDETAY* FDETAY = nullptr;

TFDETAY::TFDETAY(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDETAY"));
}

TFDETAY::~TFDETAY() = default;
