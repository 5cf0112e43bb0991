#include "app/UMAIN.h"

void TFMAIN::buildFavourites() {}

bool TFMAIN::CheckNewRec()
{
    return false;
}

void TFMAIN::btFavEkleClick() {}
