#include "app/UMAIN.h"

void TFMAIN::buildSettingsPage() {}
