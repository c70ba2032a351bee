/*
 * Turns the byte stream of one scanned page into strips of whole rows. The constructor judges the
 * device's description and fixes the row sizes; Read then fetches blocks, Take gathers them into
 * device lines in line_, and ConvertLine appends each full line to the current strip. Blocks need
 * not end on a line boundary, so line_ carries the unfinished line over to the next read, and over
 * a Pending return to the next call. One object therefore serves one page and must live until that
 * page ends.
 */
#include "imaging/io/scan/ScanPage.h"

#include <algorithm>
#include <cstring>

// usable_ becomes true only on the last line, so any early return leaves the page refused, with
// either a specific text or the default one in refusal_.
TScanPage::TScanPage(const SANE_Parameters& p) {
  const bool grey = p.format == SANE_FRAME_GRAY;
  const bool colour = p.format == SANE_FRAME_RGB;
  // One bit a sample is accepted for grey only; 8 and 16 bits go with either format.
  const bool depthKnown = (grey && p.depth == 1) || p.depth == 8 || p.depth == 16;
  if (!(grey || colour)) {
    refusal_ = "The device sends its colours in separate passes, which cannot be scanned.";
    return;
  }
  if (!depthKnown) {
    refusal_ = "The device's sample depth cannot be scanned.";
    return;
  }
  // A line count of -1 means the height is not known yet and is let through; 0 and anything below
  // -1 are not.
  if (p.pixels_per_line <= 0 || p.lines == 0 || p.lines < -1 || p.bytes_per_line <= 0) return;
  Width = p.pixels_per_line;
  Height = p.lines;
  sixteen_ = p.depth == 16;
  std::int64_t rowBytes = 0;
  std::int64_t rasterRowBytes = 0;
  if (p.depth == 1) {
    Layout = TScanSampleLayout::Bits1;
    BitsPerSample = 1;
    // Eight pixels share a byte and a partly used byte counts in full: 10 pixels take 2 bytes.
    rowBytes = (std::int64_t{Width} + 7) / 8;
    rasterRowBytes = rowBytes;
  } else {
    Layout = colour ? TScanSampleLayout::Rgb8 : TScanSampleLayout::Grey8;
    SamplesPerPixel = colour ? 3 : 1;
    rowBytes = std::int64_t{Width} * SamplesPerPixel;
    // Grey pages are counted at three bytes a pixel as well, since that is what their raster
    // takes.
    rasterRowBytes = std::int64_t{Width} * 3;
  }
  // The device's line may be longer than the row because of padding, but never shorter. 100 colour
  // pixels at 16 bits need 600 bytes.
  if (rowBytes * (sixteen_ ? 2 : 1) > p.bytes_per_line) return;
  // A page that declares more than a page may hold is refused before its raster is made.
  // Divided, not multiplied: a row of three bytes a pixel times the lines overflows 64 bits.
  if (std::max<std::int64_t>(p.bytes_per_line, rasterRowBytes) > kMaxPageBytes / std::max(Height, 1)) {
    refusal_ = "The page is larger than a scan may be.";
    return;
  }
  rowBytes_ = static_cast<std::int32_t>(rowBytes);
  lineBytes_ = p.bytes_per_line;
  usable_ = true;
}

void TScanPage::ConvertLine(TScanStrip& Strip) {
  const std::size_t at = Strip.Bytes.size();
  Strip.Bytes.resize(at + rowBytes_);
  std::uint8_t* out = Strip.Bytes.data() + at;
  if (!sixteen_) {
    std::memcpy(out, line_.data(), rowBytes_);
  } else {
    for (std::int32_t i = 0; i < rowBytes_; ++i) {
      std::uint16_t sample;
      // SANE delivers 16-bit samples in the machine's own byte order, so the shift finds the high
      // byte on any machine: 0x12FF becomes 0x12. Copying avoids an unaligned access.
      std::memcpy(&sample, line_.data() + 2 * i, 2);
      out[i] = static_cast<std::uint8_t>(sample >> 8);
    }
  }
  ++Strip.Rows;
  line_.clear();
}

void TScanPage::Take(const std::uint8_t* Bytes, std::int32_t Count, TScanStrip& Strip) {
  while (Count > 0) {
    // Takes no more than the current line still lacks. With lines of 1000 bytes, 300 of them held
    // and 2500 arriving, the pieces are 700, 1000 and 800; the last 800 wait in line_.
    const std::int32_t n = std::min<std::int32_t>(Count, lineBytes_ - static_cast<std::int32_t>(line_.size()));
    line_.insert(line_.end(), Bytes, Bytes + n);
    Bytes += n;
    Count -= n;
    if (static_cast<std::int32_t>(line_.size()) == lineBytes_) ConvertLine(Strip);
  }
}

TScanPageStatus TScanPage::Read(SANE_Handle Device, bool NonBlocking, const std::function<bool(TScanStrip&&)>& Strip) {
  if (!usable_) return TScanPageStatus::Failed;
  std::vector<std::uint8_t> buffer(kReadSize);
  for (;;) {
    SANE_Int got = 0;
    const SANE_Status status = sane_read(Device, buffer.data(), kReadSize, &got);
    if (status == SANE_STATUS_EOF) {
      // More rows than announced also count as complete; a line left unfinished in line_ is not
      // counted.
      const bool complete = OpenSize() ? Rows > 0 : Rows >= Height;
      return complete ? TScanPageStatus::Done : TScanPageStatus::EndedEarly;
    }
    if (status == SANE_STATUS_CANCELLED) return TScanPageStatus::Cancelled;
    if (status != SANE_STATUS_GOOD || got < 0 || got > kReadSize) {
      // A good status with an impossible byte count is recorded as an I/O error, so that Status
      // never reports success for a failed page.
      Status = status == SANE_STATUS_GOOD ? SANE_STATUS_IO_ERROR : status;
      return TScanPageStatus::Failed;
    }
    if (got == 0) {
      if (NonBlocking) return TScanPageStatus::Pending;
      // In blocking mode an empty read is no end of data; only the EOF status is.
      continue;
    }
    // Counts the raw bytes, padding included, and stops a page that outgrows its description or
    // never announced a height.
    total_ += got;
    if (total_ > kMaxPageBytes) {
      Status = SANE_STATUS_NO_MEM;
      return TScanPageStatus::Failed;
    }
    TScanStrip strip;
    // Rows still excludes this block, which makes it the offset of the strip's first row.
    strip.YOffset = Rows;
    strip.Columns = Width;
    strip.BytesPerRow = rowBytes_;
    Take(buffer.data(), got, strip);
    Rows += strip.Rows;
    // A block that completes no line yields no strip, so the receiver never sees an empty one.
    if (strip.Rows > 0 && !Strip(std::move(strip))) return TScanPageStatus::Cancelled;
  }
}
