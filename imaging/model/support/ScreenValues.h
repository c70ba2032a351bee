#pragma once
// The screen and system metrics of the process: the default resolution of new views and of
// images read without one, and the sizes the views lay their frames out with. Written once
// at start-up, read for the rest of the run.

#include <cstdint>

extern std::int32_t gSystemColors;  // bits per pixel of the screen
extern std::int32_t gSystemDPIX;    // dots per inch
extern std::int32_t gSystemDPIY;
extern bool gMMX;
extern std::int32_t gEdgeX;  // a sunken client edge
extern std::int32_t gEdgeY;
extern std::int32_t gVScrollWidth;  // thickness of the scroll bars
extern std::int32_t gHScrollHeight;
