/*
 * Writes one TIFF page front to back: header placeholder or seek to the end, pixel strip and long
 * values, then the directory, and last the offset that makes the page reachable. TIFFPlanWrite
 * settles the layout first, and TIFFWriteStrip codes the pixels from that plan. PageWriter gathers
 * directory entries in memory while long values go straight to the stream, so the order of its
 * calls sets the file layout. For an insert, FindInsertPoint walks the existing chain beforehand
 * to find the field to redirect.
 */
#include "imaging/io/formats/tiff/TIFFWrite.h"

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/tiff/TIFFLayout.h"
#include "imaging/io/formats/tiff/TIFFPage.h"
#include "imaging/io/formats/tiff/TIFFTags.h"
#include "imaging/io/formats/tiff/TIFFWritePlan.h"
#include "imaging/io/formats/tiff/TIFFWriteStrip.h"
#include "imaging/model/containers/SafeStreamWrite.h"

namespace {

constexpr std::uint16_t kTIFFMagic = 42;
constexpr std::uint16_t kResolutionUnitInch = 2;
constexpr std::int64_t kPositionScale = 10000;

// value holds either the offset of the data or up to four bytes of the data itself, packed so that
// writing it little-endian restores their order.
struct WriteEntry {
  std::uint16_t tag;
  std::uint16_t type;
  std::uint32_t count;
  std::uint32_t value;
};

struct PageWriter {
  TStream& s;
  std::int32_t base;
  bool& aborting;
  std::vector<WriteEntry> entries;

  std::uint32_t Offset() { return static_cast<std::uint32_t>(s.Position() - base); }
  void Put(const void* data, std::size_t count) {
    SafeStreamWrite(s, aborting, data, static_cast<std::int32_t>(count));
  }
  void Add(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    entries.push_back({tag, type, count, value});
  }
  // Values of more than four bytes go to the stream's position; shorter ones sit in the
  // entry, where every reader looks for them.
  void AddData(std::uint16_t tag, std::uint16_t type, std::uint32_t count, const std::vector<std::uint8_t>& bytes) {
    // One SHORT of 8 fills two bytes and is stored as value 8; three of them need six bytes, so
    // the entry gets their offset.
    if (bytes.size() <= kTIFFInlineBytes) {
      std::uint8_t field[kTIFFInlineBytes] = {};
      std::copy(bytes.begin(), bytes.end(), field);
      Add(tag, type, count, LeDword(field));
      return;
    }
    Add(tag, type, count, Offset());
    Put(bytes.data(), bytes.size());
  }
  void AddText(std::uint16_t tag, const AnsiString& text) {
    if (text.empty()) return;
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    AddData(tag, tiffAscii, static_cast<std::uint32_t>(bytes.size()), bytes);
  }
  void AddShorts(std::uint16_t tag, const std::vector<std::uint16_t>& values) {
    std::vector<std::uint8_t> bytes(values.size() * 2);
    for (std::size_t i = 0; i < values.size(); ++i) PutLeWord(bytes.data() + 2 * i, values[i]);
    AddData(tag, tiffShort, static_cast<std::uint32_t>(values.size()), bytes);
  }
  void AddRational(std::uint16_t tag, std::uint32_t numerator, std::uint32_t denominator) {
    std::vector<std::uint8_t> bytes(8);
    PutLeDword(bytes.data(), numerator);
    PutLeDword(bytes.data() + 4, denominator);
    AddData(tag, tiffRational, 1, bytes);
  }
  // A position in whole units as a rational in ten-thousandths; one that does not fit
  // is written in whole units, clamped to what the field holds.
  void AddPosition(std::uint16_t tag, std::int32_t position) {
    // The product is formed in 64 bits. Position 3 becomes 30000/10000; 429496 still fits as
    // 4294960000, while 429497 would exceed 32 bits and is written as 429497/1. A negative
    // position becomes 0/1.
    const std::int64_t scaled = static_cast<std::int64_t>(position) * kPositionScale;
    if (scaled >= 0 && scaled <= UINT32_MAX)
      AddRational(tag, static_cast<std::uint32_t>(scaled), static_cast<std::uint32_t>(kPositionScale));
    else
      AddRational(tag, static_cast<std::uint32_t>(std::max(position, 0)), 1);
  }

  // Pads to an even position and writes the sorted entries and the next-IFD field; returns
  // the IFD's offset.
  std::uint32_t WriteIFD(std::uint32_t next) {
    // TIFF wants directories on even offsets. The empty literal supplies its terminating zero as
    // the pad byte.
    if (Offset() % 2 != 0) Put("", 1);
    const std::uint32_t at = Offset();
    // Entries are added in the order their data is written, but TIFF requires them ascending by
    // tag.
    std::stable_sort(entries.begin(), entries.end(), [](const WriteEntry& a, const WriteEntry& b) { return a.tag < b.tag; });
    std::vector<std::uint8_t> ifd(2 + entries.size() * kTIFFEntryBytes + 4);
    PutLeWord(ifd.data(), static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      std::uint8_t* e = ifd.data() + 2 + i * kTIFFEntryBytes;
      PutLeWord(e, entries[i].tag);
      PutLeWord(e + 2, entries[i].type);
      PutLeDword(e + 4, entries[i].count);
      PutLeDword(e + 8, entries[i].value);
    }
    PutLeDword(ifd.data() + ifd.size() - 4, next);
    Put(ifd.data(), ifd.size());
    return at;
  }

  void PatchDword(std::uint32_t at, std::uint32_t value) {
    std::uint8_t b[4];
    PutLeDword(b, value);
    s.SetPosition(base + static_cast<std::int32_t>(at));
    Put(b, 4);
  }
};

// Where an inserted page is linked in: the offset field that is to point to it, and the
// page it is placed before (0 at the end).
struct InsertPoint {
  std::uint32_t field = 4;
  std::uint32_t next = 0;
  std::int32_t pages = 0;
};

bool ReadDwordAt(TStream& s, std::int64_t at, std::uint32_t& value) {
  std::uint8_t b[4];
  // Testing the range in 64 bits keeps a large unsigned offset from wrapping to a position inside
  // the stream. value is untouched on failure.
  if (at < 0 || at + 4 > s.Size()) return false;
  s.SetPosition(static_cast<std::int32_t>(at));
  if (s.Read(b, 4) != 4) return false;
  value = LeDword(b);
  return true;
}

// Walks the chain of a little-endian TIFF at Base. The walk ends at an offset of 0, at one
// already visited and at a directory outside the stream, which then counts as the end.
bool FindInsertPoint(TStream& s, std::int32_t base, std::int32_t index, InsertPoint& point) {
  std::uint8_t header[4];
  s.SetPosition(base);
  if (s.Read(header, 4) != 4 || header[0] != 'I' || header[1] != 'I') return false;
  std::uint32_t field = 4;
  std::uint32_t value = 0;
  if (!ReadDwordAt(s, static_cast<std::int64_t>(base) + field, value)) return false;
  std::set<std::uint32_t> visited;
  for (std::int32_t i = 0;; ++i) {
    std::uint8_t countBytes[2];
    const std::int64_t ifd = static_cast<std::int64_t>(base) + value;
    // The order matters: 0 is the end mark and is never entered in visited, and following an
    // offset seen before would make the walk circle forever.
    bool end = value == 0 || !visited.insert(value).second || ifd + 2 > s.Size();
    if (!end) {
      s.SetPosition(static_cast<std::int32_t>(ifd));
      end = s.Read(countBytes, 2) != 2;
    }
    // The walk goes on after a match because the pages still have to be counted. In a file of two
    // pages, index 1 gives the next-offset field of page 0 and the offset of page 1; index 5 gives
    // the field of page 1 and next 0.
    if (i == index || (end && i < index)) {
      point.field = field;
      point.next = end ? 0 : value;
    }
    std::uint32_t next = 0;
    if (!end) {
      field = value + 2 + static_cast<std::uint32_t>(LeWord(countBytes)) * kTIFFEntryBytes;
      end = !ReadDwordAt(s, static_cast<std::int64_t>(base) + field, next);
    }
    if (end) {
      // i pages exist when the walk reaches the end mark; the added one is the page to be
      // inserted.
      point.pages = i + 1;
      return true;
    }
    value = next;
  }
}

// Colours are scaled by 257, so that 255 becomes the field's full 65535.
constexpr std::uint16_t kColorMapScale = 257;

// A TIFF colour map lists all reds, then all greens, then all blues: at 4 bits n is 16 and the
// greens start at values[16].
std::vector<std::uint16_t> ColorMapValues(const TTIFFWritePlan& plan) {
  const std::size_t n = std::size_t{1} << plan.BitsPerSample;
  std::vector<std::uint16_t> values(3 * n);
  for (std::size_t i = 0; i < n && i < plan.Palette.size(); ++i) {
    values[i] = static_cast<std::uint16_t>(plan.Palette[i].r * kColorMapScale);
    values[n + i] = static_cast<std::uint16_t>(plan.Palette[i].g * kColorMapScale);
    values[2 * n + i] = static_cast<std::uint16_t>(plan.Palette[i].b * kColorMapScale);
  }
  return values;
}

}  // namespace

std::int32_t TIFFWriteStream(TStream& Stream, bool Insert, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                             TProgressRec& Progress) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  const std::int32_t base = Stream.Position();
  PageWriter w{Stream, base, aborting, {}};

  InsertPoint point;
  std::int32_t pages = 1;
  if (Insert) {
    if (!FindInsertPoint(Stream, base, std::max(IOParams.TIFF_ImageIndex, 0), point)) {
      aborting = true;
      return 0;
    }
    pages = point.pages;
    Stream.Seek(0, soFromEnd);
  } else {
    // The directory's offset is not known yet, so zeros hold the header's place until everything
    // else is written.
    const std::uint8_t placeholder[kTIFFHeaderBytes] = {};
    w.Put(placeholder, kTIFFHeaderBytes);
  }

  TTIFFWritePlan plan;
  // Has to run before any entry is added: it fixes sample count, depth and compression, and may
  // replace the bitmap by a converted copy.
  TIFFPlanWrite(Bitmap, IOParams, plan);
  const TRKBitmap& image = *plan.Work;
  const auto width = static_cast<std::uint32_t>(image.Width);
  const auto height = static_cast<std::uint32_t>(image.Height);

  w.Add(kImageWidth, tiffLong, 1, width);
  w.Add(kImageLength, tiffLong, 1, height);
  w.AddShorts(kBitsPerSample, std::vector<std::uint16_t>(static_cast<std::size_t>(plan.SamplesPerPixel),
                                                         static_cast<std::uint16_t>(plan.BitsPerSample)));
  w.Add(kCompression, tiffShort, 1, plan.Compression);
  w.Add(kPhotometric, tiffShort, 1, plan.Photometric);
  w.AddText(kDocumentName, IOParams.TIFF_DocumentName);
  w.AddText(kImageDescription, IOParams.TIFF_ImageDescription);

  const std::uint32_t strip = w.Offset();
  TIFFWriteStrip(Stream, plan, IOParams.TIFF_JpegQuality, Progress, aborting);
  // No directory is written for an aborted strip: a new file keeps its zeroed header, and an
  // inserted page stays unlinked.
  if (aborting) return pages;
  w.Add(kStripOffsets, tiffLong, 1, strip);
  w.Add(kSamplesPerPixel, tiffShort, 1, static_cast<std::uint32_t>(plan.SamplesPerPixel));
  w.Add(kRowsPerStrip, tiffLong, 1, height);
  // Nothing may be written between the strip and this line, since the length is the distance the
  // position has moved. The Add calls above only touch memory.
  w.Add(kStripByteCounts, tiffLong, 1, w.Offset() - strip);

  w.AddRational(kXResolution, static_cast<std::uint32_t>(IOParams.DpiX), 1);
  w.AddRational(kYResolution, static_cast<std::uint32_t>(IOParams.DpiY), 1);
  w.AddText(kPageName, IOParams.TIFF_PageName);
  w.AddPosition(kXPosition, IOParams.TIFF_XPos);
  w.AddPosition(kYPosition, IOParams.TIFF_YPos);
  if (plan.Compression == tiffGroup3) w.Add(kT4Options, tiffLong, 1, static_cast<std::uint32_t>(plan.T4Options));
  w.Add(kResolutionUnit, tiffShort, 1, kResolutionUnitInch);
  // Two SHORTs share the entry, the page number in the low half and so first in the file: number 2
  // and count 5 give 2 + 5 * 65536 = 327682.
  if (IOParams.TIFF_PageNumber != 0 || IOParams.TIFF_PageCount != 0)
    w.Add(kPageNumber, tiffShort, 2,
          (static_cast<std::uint32_t>(IOParams.TIFF_PageNumber) & 0xFFFF) |
              static_cast<std::uint32_t>(IOParams.TIFF_PageCount) << 16);
  if (plan.Predictor) w.Add(kPredictor, tiffShort, 1, kHorizontalDifferencing);

  // The block is padded to whole LONGs, so that the entry's values lie in the file.
  std::vector<std::uint8_t> iptc = IOParams.IPTC_Info.SaveToStandardBuffer(false);
  if (!iptc.empty()) {
    // A block of 10 bytes grows to 12 and is counted as 3 LONGs.
    iptc.resize((iptc.size() + 3) / 4 * 4);
    w.AddData(kIPTC, tiffLong, static_cast<std::uint32_t>(iptc.size() / 4), iptc);
  }
  if (plan.Colour == TTIFFColourClass::Palette) w.AddShorts(kColorMap, ColorMapValues(plan));

  const std::uint32_t ifd = w.WriteIFD(point.next);
  // The patch or header write below moves back in the stream; end lets the caller continue behind
  // the page.
  const std::int32_t end = Stream.Position();
  if (Insert) {
    w.PatchDword(point.field, ifd);
  } else {
    std::uint8_t header[kTIFFHeaderBytes] = {'I', 'I'};
    PutLeWord(header + 2, kTIFFMagic);
    PutLeDword(header + 4, ifd);
    Stream.SetPosition(base);
    w.Put(header, kTIFFHeaderBytes);
  }
  Stream.SetPosition(end);
  return pages;
}
