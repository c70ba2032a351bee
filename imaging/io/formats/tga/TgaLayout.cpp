/*
 * Translates the fixed blocks of a Targa file between bytes and fields, at set offsets and with
 * little-endian numbers. Nothing here touches a stream: callers pass buffers of the full block
 * size. Parsing and formatting share the same offsets, so a change to one side must be made to the
 * other. Parsing the extension area overwrites a date or ratio only when the stored one is usable,
 * which lets the caller set defaults first.
 */
#include "imaging/io/formats/tga/TgaLayout.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>

#include "imaging/io/formats/FilterSupport.h"

namespace {

// The zero byte is compared and written too, so 8 + 18 bytes fill the 26-byte footer exactly.
constexpr char kSignature[] = "TRUEVISION-XFILE.";  // and its zero byte
constexpr std::int32_t kSignatureAt = 8;
constexpr std::int32_t kTextField = 41;  // 40 characters and a zero byte
constexpr std::int32_t kAuthorAt = 2, kDateAt = 367, kJobAt = 379, kKeyAt = 470, kAspectAt = 474, kGammaAt = 478;
constexpr std::int32_t kRatioDenominator = 10000;
// Day 0 of the framework's dates.
constexpr std::chrono::sys_days kDateZero = std::chrono::year(1899) / 12 / 30;
constexpr std::int64_t kMsPerDay = 86400000;

std::string TextField(const std::uint8_t* b) {
  const auto* s = reinterpret_cast<const char*>(b);
  // The length is bounded by the field, since a file may leave out the closing zero byte.
  return {s, strnlen(s, kTextField)};
}

void PutTextField(const std::string& text, std::uint8_t* b) {
  // No zero byte is written here; the field must be zeroed beforehand, and at most 40 characters
  // leave its last byte alone.
  std::memcpy(b, text.data(), std::min<std::size_t>(text.size(), kTextField - 1));
}

void ParseRatio(const std::uint8_t* b, double& value) {
  const std::uint16_t num = LeWord(b), den = LeWord(b + 2);
  // A zero in either half means no ratio, and value keeps what it held.
  if (num != 0 && den != 0) value = static_cast<double>(num) / den;
}

void PutRatio(double value, std::uint8_t* b) {
  // The product is cut, not rounded: a gamma of 2.2 is stored as 22000 over 10000.
  PutLeWord(b, static_cast<std::uint32_t>(static_cast<std::int64_t>(value * kRatioDenominator)));
  PutLeWord(b + 2, kRatioDenominator);
}

// Month, day, year, hour, minute, second; false when they are no date the area may hold.
bool DateFromFields(const std::uint16_t f[6], TDateTime& out) {
  const unsigned month = f[0], day = f[1], year = f[2];
  if (month == 0 || day == 0 || year == 0 || year >= 2500 || month >= 13 || day >= 32 || f[3] >= 24 || f[4] >= 60 ||
      f[5] >= 60)
    return false;
  const std::chrono::year_month_day ymd{std::chrono::year(static_cast<int>(year)), std::chrono::month(month),
                                        std::chrono::day(day)};
  // The range test above lets 31 April through; this one refuses it.
  if (!ymd.ok()) return false;
  const auto days = (std::chrono::sys_days(ymd) - kDateZero).count();
  // Whole days plus the fraction of a day: noon on 1 January 1900 is 2.5.
  out = static_cast<double>(days) + (f[3] * 3600.0 + f[4] * 60.0 + f[5]) / 86400.0;
  return true;
}

void FieldsFromDate(TDateTime date, std::uint16_t f[6]) {
  // Rounding to milliseconds first keeps a fraction that falls a hair below a whole second from
  // losing that second.
  const std::int64_t ms = std::llround(std::fabs(date - std::trunc(date)) * kMsPerDay);
  const std::chrono::year_month_day ymd{kDateZero + std::chrono::days(static_cast<std::int64_t>(std::trunc(date)))};
  // A time just before midnight can round up to 86400 seconds; the limit keeps it at 23:59:59
  // instead of hour 24.
  const std::int64_t secs = std::min<std::int64_t>(ms / 1000, 86399);
  f[0] = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.month()));
  f[1] = static_cast<std::uint16_t>(static_cast<unsigned>(ymd.day()));
  f[2] = static_cast<std::uint16_t>(static_cast<int>(ymd.year()));
  f[3] = static_cast<std::uint16_t>(secs / 3600);
  f[4] = static_cast<std::uint16_t>(secs / 60 % 60);
  f[5] = static_cast<std::uint16_t>(secs % 60);
}

}  // namespace

TTgaHeader ParseTgaHeader(const std::uint8_t* b) {
  TTgaHeader h;
  h.IdLength = b[0], h.ColorMapType = b[1], h.ImageType = b[2];
  h.MapFirst = LeWord(b + 3), h.MapLength = LeWord(b + 5), h.MapEntryBits = b[7];
  h.XOrigin = LeWord(b + 8), h.YOrigin = LeWord(b + 10), h.Width = LeWord(b + 12), h.Height = LeWord(b + 14);
  h.Depth = b[16], h.Descriptor = b[17];
  return h;
}

void FormatTgaHeader(const TTgaHeader& h, std::uint8_t* b) {
  b[0] = h.IdLength, b[1] = h.ColorMapType, b[2] = h.ImageType;
  PutLeWord(b + 3, h.MapFirst), PutLeWord(b + 5, h.MapLength), b[7] = h.MapEntryBits;
  PutLeWord(b + 8, h.XOrigin), PutLeWord(b + 10, h.YOrigin), PutLeWord(b + 12, h.Width), PutLeWord(b + 14, h.Height);
  b[16] = h.Depth, b[17] = h.Descriptor;
}

bool KnownTgaHeader(const TTgaHeader& h) {
  // Types 9 to 11 are 1 to 3 plus 8. Type 0 is refused, and with it a default-made header.
  const bool type = (h.ImageType >= 1 && h.ImageType <= 3) || (h.ImageType >= 9 && h.ImageType <= 11);
  const std::uint8_t d = h.Depth;
  return type && (d == 1 || d == 4 || d == 8 || d == 16 || d == 24 || d == 32) && h.ColorMapType <= 1;
}

std::uint32_t TgaExtensionOffset(const std::uint8_t* footer) {
  if (std::memcmp(footer + kSignatureAt, kSignature, sizeof kSignature) != 0) return 0;
  return LeDword(footer);
}

void FormatTgaFooter(std::uint32_t ExtensionOffset, std::uint8_t* b) {
  std::memset(b, 0, kTgaFooterSize);
  PutLeDword(b, ExtensionOffset);
  std::memcpy(b + kSignatureAt, kSignature, sizeof kSignature);
}

void ParseTgaExtension(const std::uint8_t* b, TIOParamsVals& p) {
  p.TGA_Author = TextField(b + kAuthorAt);
  p.TGA_JobName = TextField(b + kJobAt);
  std::uint16_t f[6];
  for (int i = 0; i < 6; ++i) f[i] = LeWord(b + kDateAt + 2 * i);
  // An invalid date leaves TGA_Date as it was, so the result needs no test.
  DateFromFields(f, p.TGA_Date);
  // TRGB lists blue first while the file stores red first, hence the falling offsets. The byte at
  // kKeyAt itself is not used.
  p.TGA_Background = TRGB{b[kKeyAt + 3], b[kKeyAt + 2], b[kKeyAt + 1]};
  ParseRatio(b + kAspectAt, p.TGA_AspectRatio);
  ParseRatio(b + kGammaAt, p.TGA_Gamma);
}

void FormatTgaExtension(const TIOParamsVals& p, std::uint8_t* b) {
  // The text fields rely on this for their closing zero bytes, and the fields not set below stay
  // zero.
  std::memset(b, 0, kTgaExtensionSize);
  PutLeWord(b, kTgaExtensionSize);
  PutTextField(p.TGA_Author, b + kAuthorAt);
  std::uint16_t f[6];
  FieldsFromDate(p.TGA_Date, f);
  for (int i = 0; i < 6; ++i) PutLeWord(b + kDateAt + 2 * i, f[i]);
  PutTextField(p.TGA_JobName, b + kJobAt);
  b[kKeyAt + 1] = p.TGA_Background.r, b[kKeyAt + 2] = p.TGA_Background.g, b[kKeyAt + 3] = p.TGA_Background.b;
  PutRatio(p.TGA_AspectRatio, b + kAspectAt);
  PutRatio(p.TGA_Gamma, b + kGammaAt);
}
