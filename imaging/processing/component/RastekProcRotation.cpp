/*
 * Turns, flips and resizes the working raster. Rotate chooses its worker by pixel format,
 * smoothing mode and angle. An alpha channel is copied out first, turned separately with 0 as its
 * background, and assigned back once the picture itself has been turned.
 */
#include <cmath>
#include <memory>

#include "imaging/model/color/ColorMeasures.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/component/OperationCaption.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/geometry/NearestRotate.h"
#include "imaging/processing/geometry/ShearRotate.h"

namespace {

// 255 becomes 65535.
constexpr std::int32_t kByteTo16Bits = 257;

// True for 90 or -180, false for 45 or 90.5. Rotate keeps such angles away from the _RKQRotate
// workers.
bool WholeQuarterTurns(double Angle) { return Angle == std::trunc(Angle) && std::fmod(Angle, 90) == 0; }

// The byte that shows the background in a one-byte image: its grey level, or the palette
// entry that comes closest to it.
std::int32_t BackgroundByte(TRKBitmap& Image, TRGB Background) {
  if (Image.PixelFormat == rk8g) return _RGBToGray(Background);
  std::vector<TRGB> palette;
  for (std::int32_t i = 0; i < Image.GetPaletteLength(); ++i) palette.push_back(Image.GetPalette(i));
  return _GetSimilColor(palette.data(), static_cast<std::int32_t>(palette.size()), Background);
}

}  // namespace

void TRastekProc::Rotate(double Angle, bool AntiAlias, TRKAntialiasMode AntialiasMode, TColor BackgroundColor) {
  // An angle that is no number turns nothing, and so leaves nothing to undo.
  if (Angle == 0 || !std::isfinite(Angle) || !PrepareOperation({})) return;
  if (AutoUndo) SaveUndoCaptioned(OperationCaption("Rotate", {Angle}), rkuImage);
  // A BackgroundColor of -1 selects the component's own background.
  const TRGB background = TColor2TRGB(BackgroundColor == -1 ? GetBackground() : BackgroundColor);
  std::unique_ptr<TRKBitmap> alpha;
  if (raster_->GetHasAlphaChannel()) {
    alpha = std::make_unique<TRKBitmap>();
    alpha->Assign(raster_->GetAlphaChannel());
  }
  const TRKPixelFormat format = raster_->PixelFormat;
  // One unmet condition is enough to reach the other branch: 30 degrees on an rk8g picture goes to
  // _RotateEx8 whatever the mode.
  if (AntiAlias && AntialiasMode != rkrFast && !WholeQuarterTurns(Angle) && format == rk24RGB) {
    if (alpha) _RKQRotate8(alpha.get(), Angle, 0, AntialiasMode);
    _RKQRotate(raster_, Angle, TRGB2TColor(background), AntialiasMode, OnProgress, this);
  } else {
    if (alpha) {
      // _rotate8bit takes no AntiAlias flag, so the alpha of an rk1g picture is turned the same
      // way with or without it.
      if (format == rk1g)
        _rotate8bit(alpha.get(), Angle, 0);
      else
        _RotateEx8(alpha.get(), Angle, AntiAlias, 0, OnProgress, this);
    }
    if (format == rk8g || format == rk8p) {
      // Palette indices are no intensities: blending neighbours would invent colours.
      _RotateEx8(raster_, Angle, AntiAlias && format == rk8g, BackgroundByte(*raster_, background), OnProgress, this);
    } else if (format == rk16g) {
      // The 8-bit grey is stretched over the full 16-bit range: 128 becomes 128 * 257 = 32896.
      _RotateEx16(raster_, Angle, AntiAlias, static_cast<std::uint16_t>(_RGBToGray(background) * kByteTo16Bits),
                  OnProgress, this);
    } else {
      _RotateEx(raster_, Angle, AntiAlias, background, OnProgress, this);
    }
  }
  // The channel is asked for again instead of being kept from before the turn, so no pointer has
  // to survive the workers.
  if (alpha) raster_->GetAlphaChannel()->Assign(alpha.get());
  Update();
}

void TRastekProc::Flip(TFlipDir Dir) {
  if (!PrepareOperation({})) return;
  _FlipEx(raster_, Dir);
  Update();
}

void TRastekProc::ImageResize(std::int32_t NewWidth, std::int32_t NewHeight, TRKHAlign HAlign, TRKVAlign VAlign) {
  // A side below 0 would leave the image without pixels.
  if (!PrepareOperation({}) || NewWidth <= 0 || NewHeight <= 0) return;
  // Saved only after both sizes are known to be positive, so a refused resize leaves no undo
  // entry.
  if (AutoUndo) SaveUndoCaptioned(OperationCaption("ImageResize", {NewWidth, NewHeight}), rkuImage);
  raster_->Resize(NewWidth, NewHeight, ColorToRGB(GetBackground()), 255, HAlign, VAlign);
  Update();
}
