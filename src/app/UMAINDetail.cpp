#include "app/UMAIN.h"

void TFMAIN::buildDetail() {}

void TFMAIN::btDetayGosterClick() {}
