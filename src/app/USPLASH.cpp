#include "app/USPLASH.h"

#include <QTimer>

TFSPLASH::TFSPLASH(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FSPLASH"));
}

TFSPLASH::~TFSPLASH() = default;

void TFSPLASH::Execute()
{
    QTimer::singleShot(5000, this, &QDialog::accept);
    exec();
}
