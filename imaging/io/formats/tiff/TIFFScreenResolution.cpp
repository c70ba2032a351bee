#include "imaging/io/formats/tiff/TIFFScreenResolution.h"

namespace {
// The screen's logical resolution until the views' screen values are read here.
constexpr std::int32_t kScreenPixelsPerInch = 96;
}  // namespace

std::int32_t TIFFScreenDpiX() { return kScreenPixelsPerInch; }
std::int32_t TIFFScreenDpiY() { return kScreenPixelsPerInch; }
