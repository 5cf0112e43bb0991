#pragma once

#include "platform/ui/DesignScale.h"

/** The main window, its pages and its components are laid out at 125 pixels per inch. */
inline constexpr DesignScale kMainWindowDesign(125);
