#include <QHBoxLayout>

#include "app/UMAIN.h"

void TFMAIN::buildShell(QHBoxLayout* body)
{
    Q_UNUSED(body);
}

void TFMAIN::buildAboutPage() {}
