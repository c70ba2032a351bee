#pragma once
// What a view does with its scroll bars and the mouse wheel; the views apply them.

#include <cstdint>

#include "platform/rtl/objects/Classes.h"

class TRKScrollBarParams : public TObject {
 public:
  std::int32_t LineStep = -1;  // -1: the view's default
  std::int32_t PageStep = -1;  // -1: the view's default
  bool Tracking = true;
};

enum TRKMouseWheelParamsAction : std::uint8_t { rkmwNone, rkmwVScroll, rkmwZoom };
enum TRKMouseWheelParamsStepKind : std::uint8_t { rkmwAbsolute, rkmwPercentage };
enum TRKMouseWheelParamsZoomAnchor : std::uint8_t { rkmwCenter, rkmwMouse };

class TRKMouseWheelParams : public TObject {
 public:
  bool InvertWheel = false;
  TRKMouseWheelParamsAction Action = rkmwZoom;
  TRKMouseWheelParamsStepKind StepKind = rkmwPercentage;
  std::int32_t Step = 8;
  TRKMouseWheelParamsZoomAnchor ZoomAnchor = rkmwCenter;
};
