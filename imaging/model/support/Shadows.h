#pragma once
// The soft drop shadow beside and below an image in a view, and a two-colour 3-D outline.
// The strip x1, y1, x2, y2 includes both corners.

#include <cstdint>

#include "platform/gfx/Canvas.h"

enum TRKShadowType : std::uint8_t { rkstNone, rkstSolid, rkstSmooth1, rkstSmooth2 };

void RKRightShadow(TCanvas& Canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                   TRKShadowType ShadowType);
void RKBottomShadow(TCanvas& Canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    TRKShadowType ShadowType);
// Top and left edges in TopLeftColor, bottom and right in BottomRightColor, drawn as the
// canvas draws lines (end points excluded), so the top-right corner stays untouched.
void RKDraw3DRect(TCanvas& Canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                  TColor TopLeftColor, TColor BottomRightColor);
