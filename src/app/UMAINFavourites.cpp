#include "app/UMAIN.h"

void TFMAIN::buildFavourites() {}
