#pragma once
// The special underline: a zigzag of 45-degree strokes between y and y + step.

#include <cstdint>

#include "platform/gfx/Canvas.h"

// From (x1, y + step) up to y after step pixels, down again after step more, and so on;
// the last stroke is cut at x2. Drawn with the canvas's pen.
void WavyLine(TCanvas& canvas, std::int32_t x1, std::int32_t x2, std::int32_t y, std::int32_t step);
