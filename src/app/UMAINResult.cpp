#include "app/UMAIN.h"

void TFMAIN::buildResultPage() {}
