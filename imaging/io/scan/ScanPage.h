#pragma once
// Reading one page from a device: the page's description (sane_get_parameters) and its
// bytes (sane_read), cut into strips of whole rows in the layout of ScanStrip.h. 16-bit
// samples keep their high byte; the padding at the end of the device's lines is dropped.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sane/sane.h>

#include "imaging/io/scan/ScanStrip.h"

// EndedEarly: the device's data ended before the page's announced rows, or before any row of
// a page of open size.
enum class TScanPageStatus : std::uint8_t { Pending, Done, Cancelled, Failed, EndedEarly };

class TScanPage {
 public:
  // An unusable description (see Usable) reads nothing.
  explicit TScanPage(const SANE_Parameters& Parameters);

  // Grey or colour in one frame, 1 bit of grey or 8 or 16 bits a sample, a width above 0
  // and a height that is not 0 (-1: the device learns it only at the end), and neither the
  // device's lines nor the raster they fill (3 bytes a pixel, 1 bit for line art) beyond
  // kMaxPageBytes, counting one row of a page of open size.
  bool Usable() const { return usable_; }
  // Why an unusable description cannot be scanned, in words for the user.
  const char* Refusal() const { return refusal_; }
  bool OpenSize() const { return Height < 0; }

  // Reads until the page ends; with NonBlocking also returns Pending when the device has
  // nothing yet. Each read's complete rows go to Strip as one strip (YOffset counted from
  // the page's first row); Strip answers false to stop, which reads as Cancelled. Bytes
  // beyond kMaxPageBytes fail the page. The end is Done only when every announced row came
  // (at least one row on a page of open size); otherwise EndedEarly.
  TScanPageStatus Read(SANE_Handle Device, bool NonBlocking, const std::function<bool(TScanStrip&&)>& Strip);

  TScanSampleLayout Layout = TScanSampleLayout::Grey8;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t BitsPerSample = 8;
  std::int32_t SamplesPerPixel = 1;
  // Rows delivered so far.
  std::int32_t Rows = 0;
  // The device's status that failed the page (SANE_STATUS_NO_MEM for a page beyond
  // kMaxPageBytes).
  SANE_Status Status = SANE_STATUS_GOOD;

  static constexpr std::int64_t kMaxPageBytes = std::int64_t{1} << 30;
  static constexpr std::int32_t kReadSize = 32768;

 private:
  void Take(const std::uint8_t* Bytes, std::int32_t Count, TScanStrip& Strip);
  void ConvertLine(TScanStrip& Strip);

  bool usable_ = false;
  const char* refusal_ = "The device describes its page in a way that cannot be scanned.";
  bool sixteen_ = false;
  std::int32_t lineBytes_ = 0;
  std::int32_t rowBytes_ = 0;
  std::int64_t total_ = 0;
  std::vector<std::uint8_t> line_;
};
