#pragma once
// Filled polygons for the dialogs' small controls: the inside filled with a colour by the
// alternate (even-odd) rule, then the closed outline drawn with the canvas's pen.

#include <span>

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Point.h"

void DrawPolygon(TCanvas& canvas, std::span<const TPoint> points, TColor fill);
