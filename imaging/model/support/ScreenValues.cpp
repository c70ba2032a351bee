/*
 * Gives the process-wide metrics their start values from the platform's constants; only the MMX
 * flag is worked out at run time, during static initialisation.
 */
#include "imaging/model/support/ScreenValues.h"

#include "imaging/model/support/SystemQueries.h"
#include "platform/gfx/ScreenMetrics.h"

std::int32_t gSystemColors = kScreenBitsPerPixel;
std::int32_t gSystemDPIX = kScreenPixelsPerInch;
std::int32_t gSystemDPIY = kScreenPixelsPerInch;
bool gMMX = RKMMXSupported();
std::int32_t gEdgeX = kClientEdgeSize;
std::int32_t gEdgeY = kClientEdgeSize;
std::int32_t gVScrollWidth = kScrollBarSize;
std::int32_t gHScrollHeight = kScrollBarSize;
