#include <QStackedWidget>

#include "app/UMAIN.h"

void TFMAIN::buildSearchPage() {}

void TFMAIN::SplashFirstSearch() {}

void TFMAIN::GetTumListe() {}

void TFMAIN::nbihaleListeClick()
{
    cxPageControl1->setCurrentIndex(0);
}
