#pragma once

#include <QString>

/** A new GUID as "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case; empty when none could be made. */
QString createGuidString();
