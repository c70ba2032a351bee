#include "imaging/io/codecs/jpeg2000/J2KSetUp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "imaging/io/codecs/jpeg2000/J2KMarkers.h"
#include "imaging/io/formats/FilterSupport.h"

namespace {

constexpr std::int64_t kSignatureBoxBytes = 12;
constexpr std::uint32_t kCodeStreamBox = 0x6A703263;  // "jp2c"
constexpr std::uint32_t kHeaderBox = 0x6A703268;      // "jp2h"
constexpr std::uint32_t kColourBox = 0x636F6C72;      // "colr"
constexpr std::uint32_t kPaletteBox = 0x70636C72;     // "pclr"
constexpr std::uint32_t kMappingBox = 0x636D6170;     // "cmap"
constexpr std::uint32_t kDefinitionBox = 0x63646566;  // "cdef"
// The most of a box that tells the colours anyone reads: a palette's 1024 entries of 255
// columns of 4 bytes, and its fields; the rest of a longer box is passed over.
constexpr std::int64_t kLargestColourBox = 1024 * 255 * 4 + 258;
constexpr std::int32_t kTilePartFieldsBytes = 8;
constexpr std::int32_t kSmallestTilePart = 14;
// Tile counts beyond this are no file's: the product of two stays within 64 bits.
constexpr std::uint64_t kLargestTilesAcross = std::uint64_t{1} << 31;
constexpr int kLargestLevels = 32;
// Without its own, a resolution has precincts of 2^15 samples a side.
constexpr int kWidestPrecinct = 15;

// The smallest precincts and code-blocks (as powers of two) and the most levels any coding
// style of a component declares.
struct TStyle {
  int Levels = -1;
  int BlockWidth = kWidestPrecinct, BlockHeight = kWidestPrecinct;
  std::array<int, kLargestLevels + 1> PrecinctWidth{}, PrecinctHeight{};
  TStyle() {
    PrecinctWidth.fill(kWidestPrecinct);
    PrecinctHeight.fill(kWidestPrecinct);
  }
  void Merge(const TStyle& s) {
    Levels = std::max(Levels, s.Levels);
    BlockWidth = std::min(BlockWidth, s.BlockWidth);
    BlockHeight = std::min(BlockHeight, s.BlockHeight);
    for (std::size_t r = 0; r < PrecinctWidth.size(); ++r) {
      PrecinctWidth[r] = std::min(PrecinctWidth[r], s.PrecinctWidth[r]);
      PrecinctHeight[r] = std::min(PrecinctHeight[r], s.PrecinctHeight[r]);
    }
  }
};

// The coding parameters common to both style segments: levels, code-block size, style,
// transform, then a precinct size for each resolution when Precincts is set.
TStyle StyleOf(const std::vector<std::uint8_t>& body, std::size_t at, bool precincts) {
  TStyle s;
  if (at + 3 > body.size()) return s;
  s.Levels = std::min<int>(body[at], kLargestLevels);
  s.BlockWidth = (body[at + 1] & 0xF) + 2;
  s.BlockHeight = (body[at + 2] & 0xF) + 2;
  for (int r = 0; precincts && r <= s.Levels && at + 5 + static_cast<std::size_t>(r) < body.size(); ++r) {
    const std::uint8_t p = body[at + 5 + static_cast<std::size_t>(r)];
    s.PrecinctWidth[static_cast<std::size_t>(r)] = p & 0xF;
    s.PrecinctHeight[static_cast<std::size_t>(r)] = p >> 4;
  }
  return s;
}

class THeaders {
 public:
  explicit THeaders(TStream& stream) : stream_(stream), end_(stream.Size()) {}

  // The offset of the code stream: where the stream starts, or inside its "jp2c" box.
  bool FindCodeStream(std::int64_t& At) {
    std::uint8_t box[16];
    if (!ReadExactly(stream_, box, 4) || BeDword(box) != kSignatureBoxBytes) return true;
    for (std::int64_t at = At + kSignatureBoxBytes; at < end_;) {
      stream_.SetPosition(static_cast<std::int32_t>(at));
      if (!ReadExactly(stream_, box, 8)) return false;
      std::int64_t length = BeDword(box), header = 8;
      if (length == 1) {
        if (!ReadExactly(stream_, box + 8, 8)) return false;
        length = static_cast<std::int64_t>(std::min<std::uint64_t>(
            static_cast<std::uint64_t>(BeDword(box + 8)) << 32 | BeDword(box + 12), static_cast<std::uint64_t>(end_)));
        header = 16;
      }
      if (BeDword(box + 4) == kCodeStreamBox) {
        At = at + header;
        return true;
      }
      if (length < header) return false;
      if (BeDword(box + 4) == kHeaderBox && !headerRead_) {
        headerRead_ = true;
        ReadColourBoxes(at + header, at + length);
      }
      at += length;
    }
    return false;
  }

  // The marker at At and its segment's body; false past the end or at a marker without one.
  bool Segment(std::int64_t At, std::uint16_t& Marker, std::vector<std::uint8_t>* Body, std::int64_t& Next) {
    std::uint8_t b[4];
    if (At + 4 > end_) return false;
    stream_.SetPosition(static_cast<std::int32_t>(At));
    if (!ReadExactly(stream_, b, 4)) return false;
    Marker = BeWord(b);
    const std::uint16_t length = BeWord(b + 2);
    if (Marker < 0xFF00 || length < 2) return false;
    Next = At + 2 + length;
    if (Body) {
      Body->resize(length - 2u);
      if (!ReadExactly(stream_, Body->data(), length - 2)) return false;
    }
    return true;
  }

  // Takes the styles of the segments from At up to the first tile-part or data; Stop is
  // where they end.
  void ReadStyles(std::int64_t At, std::int32_t Components, std::int64_t& Stop) {
    std::vector<std::uint8_t> body;
    std::uint16_t marker = 0;
    std::int64_t next = 0;
    for (Stop = At; Segment(Stop, marker, nullptr, next); Stop = next) {
      if (marker == kJ2KTilePartMarker || marker == kJ2KDataMarker) return;
      Packed = Packed || marker == kJ2KPackedHeadersMarker || marker == kJ2KPackedTilePartHeadersMarker;
      if (marker != kJ2KCodingStyleMarker && marker != kJ2KComponentStyleMarker) continue;
      if (!Segment(Stop, marker, &body, next) || body.empty()) return;
      if (marker == kJ2KCodingStyleMarker) {
        common.Merge(StyleOf(body, 5, (body[0] & 1) != 0));
        continue;
      }
      const std::size_t indexBytes = Components < 257 ? 1 : 2;
      if (body.size() < indexBytes + 1) continue;
      const std::size_t c = indexBytes == 1 ? body[0] : BeWord(body.data());
      if (c < own.size()) own[c].Merge(StyleOf(body, indexBytes + 1, (body[indexBytes] & 1) != 0));
    }
  }

  // The styles of the main header and of every tile-part's header.
  void ReadAllStyles(std::int64_t MainHeader, std::int32_t Components) {
    own.assign(static_cast<std::size_t>(Components), TStyle());
    std::int64_t at = 0;
    ReadStyles(MainHeader, Components, at);
    MainPacked = Packed;
    std::vector<std::uint8_t> fields;
    std::uint16_t marker = 0;
    std::int64_t next = 0;
    while (Segment(at, marker, &fields, next) && marker == kJ2KTilePartMarker && fields.size() >= kTilePartFieldsBytes) {
      const std::uint32_t length = BeDword(fields.data() + 2);
      std::int64_t stop = 0;
      ReadStyles(next, Components, stop);
      if (length < kSmallestTilePart) return;
      at += length;
    }
  }

  TStyle common;
  std::vector<TStyle> own;
  bool Remapped = false, Header = false, Damaged = false, Packed = false, MainPacked = false;
  std::vector<std::uint8_t> Colour, Palette, ComponentMap, ChannelDefinitions;

 private:
  // Keeps the colour box that counts and the one palette, component mapping and channel
  // definition box from At to End; boxes that cannot be walked are taken to remap the
  // components, and nothing is kept of them.
  void ReadColourBoxes(std::int64_t At, std::int64_t End) {
    Header = true;
    bool palette = false;
    std::uint8_t box[8];
    for (std::int64_t at = At; at + 8 <= End;) {
      stream_.SetPosition(static_cast<std::int32_t>(at));
      const std::int64_t length = ReadExactly(stream_, box, 8) ? BeDword(box) : 0;
      if (length < 8 || length > End - at) {
        Remapped = Damaged = true;
        Colour.clear(), Palette.clear(), ComponentMap.clear(), ChannelDefinitions.clear();
        return;
      }
      const std::uint32_t type = BeDword(box + 4);
      Remapped = Remapped || type == kPaletteBox || type == kMappingBox || type == kDefinitionBox;
      if (type == kColourBox) {
        ReadColour(length - 8);
      } else if (type == kPaletteBox || type == kMappingBox || type == kDefinitionBox) {
        std::vector<std::uint8_t>& body = type == kPaletteBox ? Palette : type == kMappingBox ? ComponentMap
                                                                                               : ChannelDefinitions;
        // The mapping tells what the palette's columns become, and so comes after it.
        const bool seen = type == kPaletteBox ? palette : !body.empty();
        Damaged = Damaged || seen || (type == kMappingBox && !palette) || length == 8;
        palette = palette || type == kPaletteBox;
        if (!seen && length > 8) {
          const std::int64_t bytes = std::min(length - 8, kLargestColourBox);
          body.resize(static_cast<std::size_t>(bytes));
          if (!ReadExactly(stream_, body.data(), bytes)) Damaged = true;
        }
      }
      at += length;
    }
  }

  // A colour box's method and, when it is enumerated, the space; the first box of the
  // enumerated or profile method counts, and every box must name its method.
  void ReadColour(std::int64_t Bytes) {
    if (Bytes < kJ2KColourMethodBytes) {
      Damaged = true;
      return;
    }
    std::uint8_t fields[kJ2KColourFieldsBytes];
    const auto kept = static_cast<std::int32_t>(std::min<std::int64_t>(Bytes, kJ2KColourFieldsBytes));
    if (!Colour.empty()) return;
    if (!ReadExactly(stream_, fields, kept)) {
      Damaged = true;
    } else if (fields[0] == kJ2KEnumeratedColour || fields[0] == kJ2KProfileColour) {
      Colour.assign(fields, fields + kept);
    }
  }

  bool headerRead_ = false;
  TStream& stream_;
  std::int64_t end_;
};

double CeilDivByPowerOfTwo(double a, int powerOfTwo) { return std::ceil(a / std::ldexp(1.0, powerOfTwo)); }

// Counts the precincts and code-blocks of one component of Width x Height samples.
void CountBlocks(const TStyle& s, double Width, double Height, TJ2KSetUp& SetUp) {
  for (int r = 0; r <= s.Levels; ++r) {
    const double w = CeilDivByPowerOfTwo(Width, s.Levels - r), h = CeilDivByPowerOfTwo(Height, s.Levels - r);
    const int px = s.PrecinctWidth[static_cast<std::size_t>(r)], py = s.PrecinctHeight[static_cast<std::size_t>(r)];
    SetUp.Precincts += CeilDivByPowerOfTwo(w, px) * CeilDivByPowerOfTwo(h, py);
    // The lowest resolution is one band; the others are three of half its size each, whose
    // precincts are half as large too.
    const int bands = r == 0 ? 1 : 3, shrink = r == 0 ? 0 : 1;
    const int bw = std::min(s.BlockWidth, std::max(px - shrink, 0));
    const int bh = std::min(s.BlockHeight, std::max(py - shrink, 0));
    SetUp.CodeBlocks += bands * CeilDivByPowerOfTwo(CeilDivByPowerOfTwo(w, shrink), bw) * CeilDivByPowerOfTwo(CeilDivByPowerOfTwo(h, shrink), bh);
  }
}

}  // namespace

bool J2KReadSetUp(TStream& Stream, TJ2KSetUp& SetUp) {
  const std::int64_t start = Stream.Position();
  THeaders headers(Stream);
  std::int64_t at = start;
  std::vector<std::uint8_t> s;
  std::uint16_t marker = 0;
  std::int64_t next = 0;
  const bool read = headers.FindCodeStream(at) && headers.Segment(at + kJ2KStartBytes, marker, &s, next) &&
                    marker == kJ2KSizeMarker && s.size() >= kJ2KSizeFieldsBytes;
  if (read) {
    const std::uint64_t width = BeDword(&s[2]), height = BeDword(&s[6]), x0 = BeDword(&s[10]), y0 = BeDword(&s[14]);
    const std::uint64_t tileWidth = BeDword(&s[18]), tileHeight = BeDword(&s[22]);
    const std::uint64_t tileX = BeDword(&s[26]), tileY = BeDword(&s[30]);
    const std::int32_t components = BeWord(&s[34]);
    const bool sized = tileWidth != 0 && tileHeight != 0 && width > tileX && height > tileY && width > x0 &&
                       height > y0 && s.size() >= kJ2KSizeFieldsBytes + kJ2KSizeComponentBytes * components;
    if (sized) {
      const auto ceilDiv = [](std::uint64_t a, std::uint64_t b) { return (a + b - 1) / b; };
      const std::uint64_t across = std::min(ceilDiv(width - tileX, tileWidth), kLargestTilesAcross);
      const std::uint64_t down = std::min(ceilDiv(height - tileY, tileHeight), kLargestTilesAcross);
      SetUp.Tiles = static_cast<std::int64_t>(across * down);
      SetUp.Components = components;
      SetUp.Remapped = headers.Remapped;
      SetUp.Header = headers.Header;
      SetUp.Damaged = headers.Damaged;
      SetUp.Colour = std::move(headers.Colour);
      SetUp.Palette = std::move(headers.Palette);
      SetUp.ComponentMap = std::move(headers.ComponentMap);
      SetUp.ChannelDefinitions = std::move(headers.ChannelDefinitions);
      SetUp.CodeStream = at;
      SetUp.TileLeft = static_cast<std::uint32_t>(tileX);
      SetUp.TileTop = static_cast<std::uint32_t>(tileY);
      SetUp.TileWidth = static_cast<std::uint32_t>(tileWidth);
      SetUp.TileHeight = static_cast<std::uint32_t>(tileHeight);
      headers.ReadAllStyles(next, components);
      SetUp.Packed = headers.Packed;
      SetUp.MainPacked = headers.MainPacked;
      for (std::int32_t c = 0; c < components; ++c) {
        TStyle style = headers.common;
        style.Merge(headers.own[static_cast<std::size_t>(c)]);
        const std::uint8_t* sub = &s[kJ2KSizeFieldsBytes + kJ2KSizeComponentBytes * static_cast<std::size_t>(c)];
        const std::uint64_t dx = std::max<std::uint8_t>(sub[1], 1), dy = std::max<std::uint8_t>(sub[2], 1);
        CountBlocks(style, static_cast<double>(ceilDiv(width, dx) - ceilDiv(x0, dx)),
                    static_cast<double>(ceilDiv(height, dy) - ceilDiv(y0, dy)), SetUp);
      }
    }
    Stream.SetPosition(start);
    return sized;
  }
  Stream.SetPosition(start);
  return false;
}
