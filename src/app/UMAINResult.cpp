#include "app/UMAIN.h"

void TFMAIN::buildResultPage() {}

void TFMAIN::btIhaleSonucGosterClick() {}

void TFMAIN::nbSonucSorgulaClick() {}
