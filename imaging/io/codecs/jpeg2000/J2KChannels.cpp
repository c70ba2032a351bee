#include "imaging/io/codecs/jpeg2000/J2KChannels.h"

#include <algorithm>

#include "imaging/io/formats/FilterSupport.h"

namespace {

constexpr std::uint8_t kEnumeratedColour = 1;
constexpr std::uint32_t kSrgb = 16, kGrey = 17;
constexpr std::size_t kColourFieldsBytes = 7;
constexpr std::uint32_t kLargestPalette = 1024;
// Palette columns of more bits than a sample holds are the library's to refuse.
constexpr OPJ_UINT32 kDeepestColumn = 31;
constexpr std::size_t kMappingBytes = 4;
constexpr std::size_t kDefinitionBytes = 6;
constexpr std::uint16_t kColourChannel = 0;
constexpr std::uint16_t kWholeImage = 0, kNoAssociation = 65535;

bool ReadSpace(const std::vector<std::uint8_t>& c, OPJ_COLOR_SPACE& Space) {
  if (c.size() < kColourFieldsBytes || c[0] != kEnumeratedColour) return false;
  const std::uint32_t e = BeDword(&c[3]);
  if (e != kSrgb && e != kGrey) return false;
  Space = e == kSrgb ? OPJ_CLRSPC_SRGB : OPJ_CLRSPC_GRAY;
  return true;
}

// Each palette column through the component its mapping entry names, in column order.
bool ReadPalette(const std::vector<std::uint8_t>& p, const std::vector<std::uint8_t>& m, std::int32_t Components,
                 std::vector<TJ2KChannelSource>& Channels) {
  if (p.size() < 3) return false;
  const std::uint32_t entries = BeWord(&p[0]), columns = p[2];
  if (entries == 0 || entries > kLargestPalette || columns == 0 || p.size() < 3 + columns ||
      m.size() != kMappingBytes * columns) {
    return false;
  }
  std::size_t rowBytes = 0;
  for (std::uint32_t i = 0; i < columns; ++i) {
    if ((p[3 + i] & 0x7Fu) + 1u > kDeepestColumn) return false;
    rowBytes += ((p[3 + i] & 0x7Fu) + 8u) / 8u;
  }
  if (p.size() < 3 + columns + entries * rowBytes) return false;
  Channels.assign(columns, TJ2KChannelSource());
  std::size_t column = 3 + columns;
  for (std::uint32_t i = 0; i < columns; ++i) {
    const std::uint8_t* e = &m[kMappingBytes * i];
    const std::uint16_t component = BeWord(e);
    // Only the palette use of each column in turn; direct use is the library's.
    if (component >= Components || e[2] != 1 || e[3] != i) return false;
    const OPJ_UINT32 bits = (p[3 + i] & 0x7Fu) + 1u, bytes = (bits + 7) / 8;
    TJ2KChannelSource& c = Channels[i];
    c.Component = component;
    c.Palette.resize(entries);
    for (std::uint32_t k = 0; k < entries; ++k) {
      const std::uint8_t* v = &p[column + k * rowBytes];
      std::uint32_t value = 0;
      for (OPJ_UINT32 b = 0; b < bytes; ++b) value = value << 8 | v[b];
      c.Palette[k] = J2KEightBits(value, bits, (p[3 + i] & 0x80) != 0);
    }
    column += bytes;
  }
  return true;
}

// Puts each colour channel where its definition says; every channel is defined once, and
// the colours defined are the first ones, each once, with as many as the picture reads.
bool ReadDefinitions(const std::vector<std::uint8_t>& d, std::size_t Needed, std::vector<TJ2KChannelSource>& Channels) {
  if (d.size() < 2) return false;
  const std::size_t count = BeWord(&d[0]), channels = Channels.size();
  if (count != channels || d.size() < 2 + kDefinitionBytes * count) return false;
  std::vector<TJ2KChannelSource> placed(channels);
  std::vector<bool> defined(channels), coloured(channels);
  std::size_t colours = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &d[2 + kDefinitionBytes * i];
    const std::size_t channel = BeWord(e), type = BeWord(e + 2), colour = BeWord(e + 4);
    if (channel >= channels || defined[channel]) return false;
    defined[channel] = true;
    if (type != kColourChannel) {
      if (colour != kWholeImage && colour != kNoAssociation && colour > channels) return false;
      continue;
    }
    if (colour == kWholeImage || colour > channels || coloured[colour - 1]) return false;
    coloured[colour - 1] = true;
    placed[colour - 1] = std::move(Channels[channel]);
    ++colours;
  }
  if (colours < Needed || std::count(coloured.begin(), coloured.begin() + static_cast<std::ptrdiff_t>(colours), true) !=
                              static_cast<std::ptrdiff_t>(colours)) {
    return false;
  }
  placed.resize(colours);
  Channels = std::move(placed);
  return true;
}

}  // namespace

bool J2KPlanChannels(const TJ2KSetUp& SetUp, TJ2KChannelMap& Map) {
  if (!ReadSpace(SetUp.Colour, Map.Space)) return false;
  const bool palette = !SetUp.Palette.empty();
  if (palette != !SetUp.ComponentMap.empty()) return false;
  if (palette) {
    if (!ReadPalette(SetUp.Palette, SetUp.ComponentMap, SetUp.Components, Map.Channels)) return false;
  } else {
    Map.Channels.assign(static_cast<std::size_t>(std::max(SetUp.Components, 0)), TJ2KChannelSource());
    for (std::size_t i = 0; i < Map.Channels.size(); ++i) Map.Channels[i].Component = static_cast<OPJ_UINT32>(i);
  }
  const std::size_t needed = Map.Space == OPJ_CLRSPC_GRAY ? 1 : 3;
  if (!SetUp.ChannelDefinitions.empty() && !ReadDefinitions(SetUp.ChannelDefinitions, needed, Map.Channels)) return false;
  return Map.Channels.size() >= needed;
}
