#include "FakeServices.h"
