#include "app/UMAIN.h"

#include <QHBoxLayout>

void TFMAIN::buildShell(QHBoxLayout* body)
{
    Q_UNUSED(body);
}

void TFMAIN::buildAboutPage()
{
}
