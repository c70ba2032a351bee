#pragma once
// The frames of the transition effects: each mixes or moves a start and an end picture of
// the same size into a frame, for a step from 0 (start) to 1024 (end). Pictures are 24-bit
// rows, blue-green-red, row 0 at the top.

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/model/support/RGB.h"

enum TRKTransitionType : std::uint8_t {
  rkttNone, rkttCrossDissolve, rkttFadeOut, rkttFadeIn, rkttFadeOutIn, rkttLeftRight1, rkttLeftRight2,
  rkttRightLeft1, rkttRightLeft2, rkttUpDown1, rkttUpDown2, rkttDownUp1, rkttDownUp2, rkttFromUpLeft,
  rkttFromUpRight, rkttFromBottomLeft, rkttFromBottomRight, rkttMoveLeftRight1, rkttMoveLeftRight2,
  rkttMoveRightLeft1, rkttMoveRightLeft2, rkttMoveUpDown1, rkttMoveUpDown2, rkttMoveDownUp1, rkttMoveDownUp2,
  rkttRandomPoints, rkttRandomBoxes, rkttCenter1, rkttCenter2, rkttCenterZoom1, rkttCenterZoom2
};
inline constexpr std::int32_t kTransitionSteps = 1024;

struct TTransitionPictures {
  std::vector<std::uint8_t*> Start, End, Frame;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The fades pass through this colour.
  TRGB Background{};
  // A uniform integer from 0 to n - 1, for the two random effects.
  std::function<std::int32_t(std::int32_t)> Random;
  // What the random effects revealed so far in this transition.
  std::int64_t RevealedCount = 0;
};

// Effects that only add to the frame set it to the start picture at step 0.
void RenderTransition(TRKTransitionType Transition, TTransitionPictures& Pictures, std::int32_t Step);
