#pragma once
// The part of the desktop that windows may use: all screens, without the desktop's panels.

#include "platform/gfx/Rect.h"

TRect ScreenWorkArea();
