#include "app/UMAIN.h"

void TFMAIN::buildDetail() {}
