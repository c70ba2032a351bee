#pragma once
// The colour models of the tone operations. HSL is in doubles 0..1 (hue as a fraction of a
// turn); HSV is in integers: hue 0..359, saturation and value 0..99, the channels first
// rounded to 0..99, so that whole-image adjustments stay in integer arithmetic.

#include <cstdint>

#include "imaging/model/support/RGB.h"

void RGB2HSL(TRGB Colour, double& H, double& S, double& L);
// H, S and L are each held to 0..1 first: a hue pushed past a full turn stays at 1 (red),
// it does not wrap. Channels are truncated, not rounded.
void HSL2RGB(TRGB& Colour, double H, double S, double L);

void RGB2HSV(TRGB Colour, std::int32_t& H, std::int32_t& S, std::int32_t& V);
// H is held to 0..359, S and V to 0..99 first.
void HSV2RGB(TRGB& Colour, std::int32_t H, std::int32_t S, std::int32_t V);
