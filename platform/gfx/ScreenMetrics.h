#pragma once
// The screen as the layer presents it: fixed numbers, so that layouts and the resolution
// given to images without one come out the same on every machine and on the offscreen
// platform. Qt lays windows out in device-independent pixels, 96 to the inch whatever the
// display, so these are also what the toolkit draws with.

constexpr int kScreenPixelsPerInch = 96;
// The back surfaces of windows are 32-bit.
constexpr int kScreenBitsPerPixel = 32;
// Thickness of a vertical bar's width and a horizontal bar's height.
constexpr int kScrollBarSize = 17;
// A sunken client edge, on each side.
constexpr int kClientEdgeSize = 2;
