// Files the library could once decode only in one call, which nothing stops, or not in
// bands at all, decoded by us in bands to the samples of its one call: JP2 headers that
// remap the components in every way the library accepts, and code streams whose packet
// headers are packed. The library's decoding calls are counted here: such a file takes
// many, and a stop raised during one is seen before the next; a call that goes on after the
// stop is left behind by its load.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

#include "imaging/io/codecs/jpeg2000/J2KBands.h"
#include "imaging/io/codecs/jpeg2000/J2KFill.h"
#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/io/codecs/jpeg2000/J2KStream.h"
#include "tests/support/ImageTools.h"

namespace {

using namespace image_tools;
using namespace std::string_literals;

// The calls may run on threads their loads leave behind.
std::atomic<int> gDecodes = 0;
std::atomic<int> gStopInDecode = 0;
std::atomic<bool> gStop = false;
// The call that raises the stop holds until its load has returned (gLoadReturned), or a
// minute has passed where the load waits for the call: gHeldUntilReturn tells which.
std::atomic<bool> gHoldTheStoppedCall = false;
std::mutex gHoldMutex;
std::condition_variable gHoldChanged;
bool gLoadReturned = false;
bool gHeldUntilReturn = false;

std::string Be16(unsigned v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }
std::string Be32(unsigned v) { return Be16(v >> 16) + Be16(v & 0xFFFF); }
unsigned ReadBe(const std::string& s, std::size_t at, int bytes) {
  unsigned v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
  return v;
}

std::string Box(const char* type, const std::string& body) { return Be32(8 + static_cast<unsigned>(body.size())) + type + body; }

std::string Enumerated(unsigned space) { return Box("colr", "\x01\x00\x00"s + Be32(space)); }
// A colour box of another method, with Bytes after its three fields.
std::string Method(char method, std::size_t bytes) { return Box("colr", std::string(1, method) + std::string(2 + bytes, '\x07')); }

// A palette of Entries rows, each column of the depth its byte gives (bits - 1, 0x80 signed).
std::string Palette(const std::vector<std::uint8_t>& depths, unsigned entries = 200) {
  std::string body = Be16(entries) + static_cast<char>(depths.size());
  for (const std::uint8_t d : depths) body += static_cast<char>(d);
  for (unsigned k = 0; k < entries; ++k)
    for (std::size_t c = 0; c < depths.size(); ++c)
      for (unsigned b = ((depths[c] & 0x7Fu) + 8) / 8; b > 0; --b) body += static_cast<char>((k * 37 + c * 101 + b * 59) % 256);
  return Box("pclr", body);
}

// Component, use (0 as it is, 1 through a palette column), column.
std::string Mapping(const std::vector<std::array<unsigned, 3>>& entries) {
  std::string body;
  for (const auto& e : entries) body += Be16(e[0]) + static_cast<char>(e[1]) + static_cast<char>(e[2]);
  return Box("cmap", body);
}

// Channel, type (0 colour, 1 opacity, 2 premultiplied, 65535 unknown), association.
std::string Definitions(const std::vector<std::array<unsigned, 3>>& entries) {
  std::string body = Be16(static_cast<unsigned>(entries.size()));
  for (const auto& e : entries) body += Be16(e[0]) + Be16(e[1]) + Be16(e[2]);
  return Box("cdef", body);
}

// A code stream wrapped in a JP2 file whose header holds Boxes after its image header.
std::string Jp2(const std::string& codeStream, const std::string& boxes) {
  const std::size_t size = codeStream.find("\xFF\x51");
  const unsigned width = ReadBe(codeStream, size + 6, 4), height = ReadBe(codeStream, size + 10, 4);
  const unsigned components = ReadBe(codeStream, size + 40, 2);
  const std::string header = Box("ihdr", Be32(height) + Be32(width) + Be16(components) + "\x07\x07\x00\x00"s);
  return Box("jP  ", "\r\n\x87\n") + Box("ftyp", "jp2 "s + Be32(0) + "jp2 ") + Box("jp2h", header + boxes) +
         Box("jp2c", codeStream);
}

// The library's decode of the whole file in one call, its channels mapped by itself; null
// when it refuses the file.
std::unique_ptr<opj_image_t, TJ2KImageDeleter> LibraryDecode(const std::string& file, bool jp2) {
  TMemoryStream stream;
  LoadStream(stream, file);
  std::exception_ptr failure;
  const TProgressRec progress;
  const std::unique_ptr<opj_stream_t, TJ2KStreamDeleter> s(J2KOpenInput(stream, &progress, failure));
  const std::unique_ptr<opj_codec_t, TJ2KCodecDeleter> codec(opj_create_decompress(jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  TJ2KMessages messages;
  J2KAttachMessages(codec.get(), messages);
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  opj_image_t* header = nullptr;
  const bool read = opj_setup_decoder(codec.get(), &parameters) && opj_read_header(s.get(), codec.get(), &header);
  std::unique_ptr<opj_image_t, TJ2KImageDeleter> image(header);
  if (!read || !opj_decode(codec.get(), s.get(), image.get()) || !opj_end_decompress(codec.get(), s.get())) image.reset();
  return image;
}

// The raster the reader makes of what the library decoded in one call: its first channels
// in 8 bits, as the colour space it names (by their count where it names none) makes pixels.
// Returns the channels the raster takes, 0 where the reader refuses them.
std::int32_t RasterOf(const opj_image_t& image, TRKBitmap& raster) {
  TJ2KSpace space = TJ2KSpace::Other;
  switch (image.color_space) {
    case OPJ_CLRSPC_GRAY: space = TJ2KSpace::Grey; break;
    case OPJ_CLRSPC_SRGB: space = TJ2KSpace::Rgb; break;
    case OPJ_CLRSPC_SYCC:
    case OPJ_CLRSPC_EYCC: space = TJ2KSpace::YCbCr; break;
    case OPJ_CLRSPC_UNKNOWN:
    case OPJ_CLRSPC_UNSPECIFIED: space = image.numcomps >= 3 ? TJ2KSpace::Rgb : TJ2KSpace::Grey; break;
    default: return 0;
  }
  const std::int32_t channels = space == TJ2KSpace::Grey ? 1 : 3;
  if (image.numcomps < static_cast<OPJ_UINT32>(channels)) return 0;
  std::vector<TJ2KChannelSource> sources(static_cast<std::size_t>(channels));
  for (std::int32_t i = 0; i < channels; ++i) sources[static_cast<std::size_t>(i)].Component = static_cast<OPJ_UINT32>(i);
  const auto w = static_cast<std::int32_t>(image.x1 - image.x0), h = static_cast<std::int32_t>(image.y1 - image.y0);
  raster.Location = rkMemory;
  raster.Allocate(w, h, rk24RGB);
  bool aborting = false;
  const TJ2KRasterFill fill{raster, image.x0, image.y0, space, sources, channels, false};
  return J2KFillRows(fill, image, 0, h, 0, w, aborting) ? channels : 0;
}

constexpr std::int64_t kSmallBands = 41 * 9;

// Reads File in small bands (of BandPixels), counting the library's decoding calls; a stop
// is raised in the call numbered StopIn (0: none).
int ReadInBands(const std::string& file, ReadTarget& t, int stopIn = 0, std::int64_t bandPixels = kSmallBands) {
  const std::int64_t previous = J2KSetBandPixels(bandPixels);
  TMemoryStream stream;
  LoadStream(stream, file);
  t.progress.Stop = &gStop;
  gDecodes = 0, gStopInDecode = stopIn, gStop = false;
  J2KReadStream(stream, t.raster, t.params, t.progress, false);
  gStopInDecode = 0;
  J2KSetBandPixels(previous);
  return gDecodes;
}

// Reads File in small bands: the library's one call, byte for byte, or refused as the reader
// refuses that; its headers alone tell as many channels. Decodes: the library's decoding
// calls, -1 when refused.
void ReadAsTheOneCall(const std::string& file, const opj_image_t* library, int& decodes) {
  decodes = -1;
  TRKBitmap truth;
  const std::int32_t channels = library ? RasterOf(*library, truth) : 0;
  ReadTarget t;
  const int calls = ReadInBands(file, t);
  if (channels == 0) {
    EXPECT_TRUE(t.aborting) << "the library's picture is refused";
    return;
  }
  ASSERT_FALSE(t.aborting);
  ASSERT_EQ(t.raster.GetWidth(), truth.GetWidth());
  ASSERT_EQ(t.raster.GetHeight(), truth.GetHeight());
  EXPECT_EQ(t.params.SamplesPerPixel, channels);
  for (std::int32_t y = 0; y < truth.GetHeight(); ++y)
    ASSERT_EQ(std::memcmp(t.raster.GetScanLine(y), truth.GetScanLine(y), static_cast<std::size_t>(truth.GetWidth()) * 3), 0)
        << "row " << y;
  decodes = calls;
  ReadTarget header;
  TMemoryStream stream;
  LoadStream(stream, file);
  J2KReadStream(stream, header.raster, header.params, header.progress, true);
  EXPECT_EQ(header.params.SamplesPerPixel, channels) << "told from the headers alone";
}

// The file read in bands is the library's one call; read, it takes many calls, and a stop
// in the second ends it there.
void ExpectBandsOfTheOneCall(const std::string& file, const opj_image_t* library) {
  int decodes = -1;
  ReadAsTheOneCall(file, library, decodes);
  if (decodes < 0) return;
  EXPECT_GT(decodes, 3) << "decoded in one call";
  ReadTarget stopped;
  EXPECT_EQ(ReadInBands(file, stopped, 2), 2) << "decoded on after the stop";
  EXPECT_TRUE(stopped.aborting);
}

// A 41 x 203 picture of four components (a plasma's three and a ramp), as one tile and in
// tiles too large for a band; and the plasma, as one tile and in tiles (also in layers, with
// a part for each resolution; also with its colours sampled every second row and column, in
// tiles 15 wide), whose packets have start and end markers, from which the packet headers
// are easily taken.
const ToolDir& Sources() {
  static ToolDir dir;
  static const bool made = dir.Run("convert -seed 5 -size 41x203 plasma:fractal -depth 8 src.ppm && python3 -c \"\n"
                                   "rgb = open('src.ppm', 'rb').read()[-41 * 203 * 3:]\n"
                                   "ramp = bytes((x * 5 + y * 3) % 256 for y in range(203) for x in range(41))\n"
                                   "open('c4.raw', 'wb').write(b''.join(rgb[c::3] for c in range(3)) + ramp)\n\" && "
                                   "opj_compress -i c4.raw -o one.j2k -F 41,203,4,8,u -I -r 4 && "
                                   "opj_compress -i c4.raw -o tiled.j2k -F 41,203,4,8,u -t 32,96 -n 3 -I -r 4 && "
                                   "opj_compress -i src.ppm -o marked.j2k -t 32,96 -n 3 -SOP -EPH -I -r 4 && "
                                   "opj_compress -i src.ppm -o marked1.j2k -n 3 -SOP -EPH -I -r 4 && "
                                   "opj_compress -i src.ppm -o parts.j2k -t 32,96 -n 3 -SOP -EPH -TP R -p RPCL -r 20,8,4 && "
                                   "opj_compress -i src.ppm -o small.j2k -t 16,4 -n 2 -SOP -EPH -I -r 4 && "
                                   "python3 -c \"open('src.raw', 'wb').write(open('src.ppm', 'rb').read()[-41 * 203 * 3:])\" && "
                                   "opj_compress -i src.raw -o offgrid.j2k -F 41,203,3,8,u@1x1:2x2:2x2 -t 15,32 -n 3 -SOP "
                                   "-EPH -I -r 5");
  EXPECT_TRUE(made) << dir.Log();
  return dir;
}

struct HeaderCase {
  const char* name;
  std::string boxes;
};

class J2KRemappingHeaders : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(J2KRemappingHeaders, AreMappedInBandsAsTheLibraryMapsThemInOneCall) {
  for (const char* stream : {"one.j2k", "tiled.j2k"}) {
    SCOPED_TRACE(stream);
    const std::string file = Jp2(ReadFile(Sources() / stream), GetParam().boxes);
    const auto library = LibraryDecode(file, true);
    ExpectBandsOfTheOneCall(file, library.get());
  }
}

const std::string kSrgb = Enumerated(16), kGrey = Enumerated(17);
// Columns of 8 bits, 12 bits and 8 signed bits; with a fourth of 1 bit.
const std::vector<std::uint8_t> kColumns = {0x07, 0x0B, 0x87}, kFourColumns = {0x07, 0x0B, 0x87, 0x00};

INSTANTIATE_TEST_SUITE_P(
    Boxes, J2KRemappingHeaders,
    ::testing::Values(
        HeaderCase{"Ycc", Enumerated(18)}, HeaderCase{"ExtendedYcc", Enumerated(24)},
        HeaderCase{"OtherEnumeratedSpace", Enumerated(20)}, HeaderCase{"Cmyk", Enumerated(12)},
        HeaderCase{"Profile", Method(2, 64)}, HeaderCase{"NoColourBox", ""},
        HeaderCase{"GreyAfterABoxOfAnotherMethod", Method(3, 4) + kGrey},
        HeaderCase{"FirstOfTwoColourBoxes", Enumerated(18) + kSrgb},
        HeaderCase{"DirectAndPaletteUseMixed", kSrgb + Palette(kColumns) + Mapping({{3, 0, 0}, {0, 1, 1}, {1, 1, 2}})},
        HeaderCase{"ComponentsRepeatedAndReordered", kSrgb + Palette(kColumns) + Mapping({{2, 0, 0}, {2, 0, 0}, {1, 1, 2}})},
        HeaderCase{"EveryComponentDirectly", kSrgb + Palette(kColumns) + Mapping({{3, 0, 0}, {2, 0, 0}, {1, 0, 0}})},
        HeaderCase{"PaletteNoMappingUses", kSrgb + Palette(kColumns)},
        HeaderCase{"MappingLongerThanThePalette",
                   kSrgb + Palette(kColumns) + Mapping({{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 7, 9}})},
        HeaderCase{"GreyPaletteColumn", kGrey + Palette({0x07}) + Mapping({{3, 1, 0}})},
        HeaderCase{"OpacityFirst", kSrgb + Definitions({{0, 1, 0}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}})},
        HeaderCase{"OpacityAssociatedInTheMiddle", kSrgb + Definitions({{0, 0, 1}, {1, 2, 0}, {2, 0, 2}, {3, 0, 3}})},
        HeaderCase{"AColourNamedTwice", kSrgb + Definitions({{0, 0, 1}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}})},
        HeaderCase{"DefinitionsBeyondTheChannels",
                   kSrgb + Definitions({{3, 0, 1}, {0, 0, 2}, {1, 0, 3}, {2, 1, 0}, {3, 0, 3}})},
        HeaderCase{"UnknownTypesAssociated", kSrgb + Definitions({{0, 65535, 2}, {1, 0, 1}, {2, 0, 3}, {3, 1, 0}})},
        HeaderCase{"OnlyColoursMove", kSrgb + Definitions({{0, 2, 3}, {1, 2, 1}, {2, 3, 3}, {3, 0, 2}})},
        HeaderCase{"PaletteAndDefinitions", Enumerated(18) + Palette(kFourColumns) +
                                                Mapping({{1, 1, 0}, {3, 0, 0}, {0, 1, 2}, {2, 1, 3}}) +
                                                Definitions({{0, 1, 0}, {1, 0, 3}, {2, 0, 1}, {3, 0, 2}})},
        HeaderCase{"UnusedColumnTooDeep", kSrgb + Palette({0x07, 0x07, 0x07, 0x25}) +
                                              Mapping({{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 1, 3}})},
        HeaderCase{"UsedColumnTooDeep", kSrgb + Palette({0x25, 0x07, 0x07}) + Mapping({{0, 1, 0}, {1, 1, 1}, {2, 1, 2}})},
        // Refused by the library.
        HeaderCase{"DirectUseNamingAColumn", kSrgb + Palette(kColumns) + Mapping({{3, 0, 2}, {0, 1, 1}, {1, 1, 2}})},
        HeaderCase{"ColumnsOutOfOrder", kSrgb + Palette(kColumns) + Mapping({{0, 1, 2}, {0, 1, 1}, {0, 1, 0}})},
        HeaderCase{"MappingBeforeThePalette", kSrgb + Mapping({{0, 1, 0}, {0, 1, 1}, {0, 1, 2}}) + Palette(kColumns)},
        HeaderCase{"TwoDefinitionBoxes", kSrgb + Definitions({{0, 0, 3}, {1, 0, 2}, {2, 0, 1}, {3, 0, 0}}) +
                                             Definitions({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 0}})},
        HeaderCase{"AChannelUndefined", kSrgb + Definitions({{0, 0, 1}, {0, 0, 2}, {2, 0, 3}, {3, 1, 0}})},
        HeaderCase{"AssociationBeyondTheChannels", kSrgb + Definitions({{0, 1, 5}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}})},
        HeaderCase{"ProfileOfNoBytes", Method(2, 0)}, HeaderCase{"ColourBoxOfTwoBytes", kSrgb + Box("colr", "\x01\x00"s)}),
    [](const auto& info) { return std::string(info.param.name); });

// The picture whose packet headers (from each packet's start marker to its end marker) go
// to packed-header segments of the main header, cut as Cut says: each tile-part's headers
// in a segment of their own, or all in one, or one cut in the middle of a part's headers;
// or to a segment in each tile-part's own header. The packets keep their start markers.
enum class TCut { PerPart, One, MidPart, InParts };

std::string PackedHeaders(const std::string& tiled, TCut cut) {
  const std::size_t first = tiled.find("\xFF\x90");
  std::string out = tiled.substr(0, first), parts;
  std::vector<std::string> shares;
  for (std::size_t at = first; tiled.compare(at, 2, "\xFF\x90") == 0;) {
    const std::size_t end = at + ReadBe(tiled, at + 6, 4), data = tiled.find("\xFF\x93", at) + 2;
    std::string headers, packets;
    for (std::size_t p = data; p < end;) {
      const std::size_t eph = tiled.find("\xFF\x92", p + 6) + 2, next = std::min(tiled.find("\xFF\x91", eph), end);
      headers += tiled.substr(p + 6, eph - p - 6);
      packets += tiled.substr(p, 6) + tiled.substr(eph, next - eph);
      p = next;
    }
    const std::string own =
        cut == TCut::InParts ? "\xFF\x61"s + Be16(static_cast<unsigned>(3 + headers.size())) + '\0' + headers : "";
    if (cut != TCut::InParts) shares.push_back(Be32(static_cast<unsigned>(headers.size())) + headers);
    const std::string body = own + tiled.substr(at + 12, data - at - 12) + packets;
    parts += tiled.substr(at, 6) + Be32(static_cast<unsigned>(12 + body.size())) + tiled.substr(at + 10, 2) + body;
    at = end;
  }
  std::vector<std::string> segments;
  for (const std::string& s : shares) {
    if (cut == TCut::One && !segments.empty()) {
      segments.back() += s;
    } else if (cut == TCut::MidPart && segments.size() == 1) {
      segments.push_back(s.substr(0, s.size() / 2));
      segments.push_back(s.substr(s.size() / 2));
    } else {
      segments.push_back(s);
    }
  }
  for (std::size_t z = 0; z < segments.size(); ++z)
    out += "\xFF\x60"s + Be16(static_cast<unsigned>(3 + segments[z].size())) + static_cast<char>(z) + segments[z];
  return out + parts + "\xFF\xD9";
}

// The library decodes a tile whose packet headers are packed (in the main header or its
// parts') only once: each band of it takes a codec of its own.
struct PackedCase {
  const char* name;
  const char* file;
  TCut cut;
  int leastCalls;  // more than the picture's tiles: each large one goes in bands
};

class J2KPackedHeaders : public ::testing::TestWithParam<PackedCase> {};

TEST_P(J2KPackedHeaders, TilesAreDecodedInBands) {
  const std::string marked = ReadFile(Sources() / GetParam().file);
  const std::string packed = PackedHeaders(marked, GetParam().cut);
  ASSERT_NE(packed.find(GetParam().cut == TCut::InParts ? "\xFF\x61" : "\xFF\x60"), std::string::npos);
  // The original's samples are the truth; the library reads the packed file to them too.
  const auto library = LibraryDecode(marked, false);
  ASSERT_TRUE(library);
  const auto packedByTheLibrary = LibraryDecode(packed, false);
  ASSERT_TRUE(packedByTheLibrary);
  for (OPJ_UINT32 c = 0; c < 3; ++c)
    ASSERT_EQ(std::memcmp(library->comps[c].data, packedByTheLibrary->comps[c].data, 41 * 203 * 4), 0);
  ExpectBandsOfTheOneCall(packed, library.get());
  ReadTarget t;
  EXPECT_GE(ReadInBands(packed, t), GetParam().leastCalls);
}

INSTANTIATE_TEST_SUITE_P(Segments, J2KPackedHeaders,
                         ::testing::Values(PackedCase{"OneTile", "marked1.j2k", TCut::PerPart, 4},
                                           PackedCase{"SegmentPerPart", "marked.j2k", TCut::PerPart, 7},
                                           PackedCase{"OneSegment", "marked.j2k", TCut::One, 7},
                                           PackedCase{"PartAcrossSegments", "marked.j2k", TCut::MidPart, 7},
                                           PackedCase{"PartsPerResolutionInLayers", "parts.j2k", TCut::PerPart, 7},
                                           PackedCase{"OneTileInItsPart", "marked1.j2k", TCut::InParts, 4},
                                           PackedCase{"TilesInTheirParts", "marked.j2k", TCut::InParts, 7},
                                           PackedCase{"SmallTiles", "small.j2k", TCut::PerPart, 4},
                                           PackedCase{"SmallTilesInTheirParts", "small.j2k", TCut::InParts, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// Tiles that do not start on a multiple of a component's sampling across cannot go one by
// one; of those whose packet headers the main header packs, the library takes no row but
// the first, and they go in one call.
TEST(J2KPackedHeadersOffTheSampling, AreDecodedInOneCall) {
  const std::string marked = ReadFile(Sources() / "offgrid.j2k");
  const auto library = LibraryDecode(marked, false);
  ASSERT_TRUE(library);
  int decodes = -1;
  ReadAsTheOneCall(PackedHeaders(marked, TCut::PerPart), library.get(), decodes);
  EXPECT_EQ(decodes, 1);
}

// A stop raised in a call that then goes on, as the library's one call over a large tile
// does: the load returns before the call ends and leaves it behind, and the next load waits
// for it to end and reads the whole picture.
struct HeldCase {
  const char* name;
  const char* file;
  bool packed;
  int heldCall;
  // The bands' size: bands of a single tile are 64 rows at least, so that bands of 48
  // columns' pixels are smaller than a band, though the picture is larger.
  std::int64_t bandPixels = kSmallBands;
};

class J2KHeldCall : public ::testing::TestWithParam<HeldCase> {};

TEST_P(J2KHeldCall, TheLoadReturnsBeforeTheCallEnds) {
  const std::string source = ReadFile(Sources() / GetParam().file);
  const std::string file = GetParam().packed ? PackedHeaders(source, TCut::PerPart) : source;
  const auto library = LibraryDecode(source, false);
  ASSERT_TRUE(library);
  {
    const std::lock_guard lock(gHoldMutex);
    gLoadReturned = gHeldUntilReturn = false;
  }
  gHoldTheStoppedCall = true;
  ReadTarget stopped;
  EXPECT_EQ(ReadInBands(file, stopped, GetParam().heldCall, GetParam().bandPixels), GetParam().heldCall);
  {
    const std::lock_guard lock(gHoldMutex);
    gLoadReturned = true;
  }
  gHoldChanged.notify_all();
  EXPECT_TRUE(stopped.aborting);
  int decodes = -1;
  ReadAsTheOneCall(file, library.get(), decodes);
  gHoldTheStoppedCall = false;
  // The call left behind has ended: the last load waited for it.
  const std::lock_guard lock(gHoldMutex);
  EXPECT_TRUE(gHeldUntilReturn) << "the load waited for the call";
}

INSTANTIATE_TEST_SUITE_P(Calls, J2KHeldCall,
                         ::testing::Values(HeldCase{"OneTileInItsSecondBand", "one.j2k", false, 2},
                                           HeldCase{"OneTileInASmallBand", "one.j2k", false, 3, 41 * 48},
                                           HeldCase{"LargeTileInItsThirdBand", "tiled.j2k", false, 3},
                                           HeldCase{"PackedOneTileInItsSecondBand", "marked1.j2k", true, 2},
                                           HeldCase{"PackedOffTheSamplingInItsOneCall", "offgrid.j2k", true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Files of the kinds above cut short, read in small bands, so that the end of the data meets
// the tiles made single with their packed headers, the codecs made afresh for each band and
// the channels mapped per band: each cut fails, or gives the whole file's pixels; none is a
// picture left partly unfilled and reported read.
TEST(J2KCutFiles, FailOrGiveTheWholeFilesPixels) {
  const std::string plasma = ReadFile(Sources() / "marked.j2k"), four = ReadFile(Sources() / "tiled.j2k");
  const std::pair<const char*, std::string> files[] = {
      {"packed in the main header", PackedHeaders(plasma, TCut::One)},
      {"packed in the tile-parts", PackedHeaders(plasma, TCut::InParts)},
      {"one tile packed", PackedHeaders(ReadFile(Sources() / "marked1.j2k"), TCut::PerPart)},
      {"direct and palette use", Jp2(four, kSrgb + Palette(kColumns) + Mapping({{3, 0, 0}, {0, 1, 1}, {1, 1, 2}}))},
      {"palette and definitions",
       Jp2(four, Enumerated(18) + Palette(kFourColumns) + Mapping({{1, 1, 0}, {3, 0, 0}, {0, 1, 2}, {2, 1, 3}}) +
                     Definitions({{0, 1, 0}, {1, 0, 3}, {2, 0, 1}, {3, 0, 2}}))}};
  for (const auto& [name, file] : files) {
    SCOPED_TRACE(name);
    ReadTarget whole;
    ReadInBands(file, whole);
    ASSERT_FALSE(whole.aborting);
    for (const int percent : {10, 30, 50, 70, 90, 99}) {
      for (const std::size_t size : {file.size() * percent / 100, file.size() - 1 - percent / 10}) {
        SCOPED_TRACE(size);
        ReadTarget cut;
        ReadInBands(file.substr(0, size), cut);
        if (cut.aborting) continue;
        ASSERT_EQ(cut.raster.GetWidth(), whole.raster.GetWidth());
        ASSERT_EQ(cut.raster.GetHeight(), whole.raster.GetHeight());
        for (std::int32_t y = 0; y < whole.raster.GetHeight(); ++y)
          ASSERT_EQ(std::memcmp(cut.raster.GetScanLine(y), whole.raster.GetScanLine(y), 41 * 3), 0) << "row " << y;
      }
    }
  }
}

}  // namespace

extern "C" OPJ_BOOL OPJ_CALLCONV opj_decode(opj_codec_t* Codec, opj_stream_t* Stream, opj_image_t* Image) {
  static const auto real = reinterpret_cast<OPJ_BOOL(OPJ_CALLCONV*)(opj_codec_t*, opj_stream_t*, opj_image_t*)>(
      dlsym(RTLD_NEXT, "opj_decode"));
  if (++gDecodes == gStopInDecode) {
    gStop = true;
    if (gHoldTheStoppedCall) {
      std::unique_lock lock(gHoldMutex);
      gHeldUntilReturn = gHoldChanged.wait_for(lock, std::chrono::minutes(1), [] { return gLoadReturned; });
    }
  }
  return real(Codec, Stream, Image);
}
