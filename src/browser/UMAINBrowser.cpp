#include "app/UMAIN.h"

void TFMAIN::buildBrowserPage() {}

void TFMAIN::buildDownloadPage() {}

bool TFMAIN::BrowserCloseStart()
{
    return false;
}

void TFMAIN::btTarayicidaAcClick() {}

void TFMAIN::nbIndirmePaneliClick() {}
