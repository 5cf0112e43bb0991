#include "app/UMAIN.h"

void TFMAIN::buildSearchPage() {}
