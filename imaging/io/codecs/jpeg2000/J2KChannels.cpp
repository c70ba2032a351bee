#include "imaging/io/codecs/jpeg2000/J2KChannels.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "imaging/io/formats/FilterSupport.h"

namespace {

constexpr std::uint32_t kSrgb = 16, kGrey = 17, kYcc = 18, kExtendedYcc = 24, kCmyk = 12;
constexpr std::size_t kProfileBytes = 4;
constexpr std::uint32_t kLargestPalette = 1024;
// Channels of more bits than a sample holds are unusable.
constexpr OPJ_UINT32 kDeepestColumn = 31;
constexpr std::size_t kMappingBytes = 4;
constexpr std::uint8_t kDirectUse = 0, kPaletteUse = 1;
constexpr std::size_t kDefinitionBytes = 6;
constexpr std::uint16_t kColourChannel = 0;
// Definitions associated with the whole image, or with nothing, move no channel.
constexpr std::size_t kWholeImage = 0, kNoAssociation = 65535;

// The colour space of the colour box that counts (none: unknown); false when the box is too
// short for its method.
bool ReadSpace(const std::vector<std::uint8_t>& c, OPJ_COLOR_SPACE& Space) {
  Space = OPJ_CLRSPC_UNKNOWN;
  if (c.empty()) return true;
  if (c[0] == kJ2KProfileColour) return c.size() >= kProfileBytes;
  if (c.size() < static_cast<std::size_t>(kJ2KColourFieldsBytes)) return false;
  switch (BeDword(&c[3])) {
    case kSrgb: Space = OPJ_CLRSPC_SRGB; break;
    case kGrey: Space = OPJ_CLRSPC_GRAY; break;
    case kYcc: Space = OPJ_CLRSPC_SYCC; break;
    case kExtendedYcc: Space = OPJ_CLRSPC_EYCC; break;
    case kCmyk: Space = OPJ_CLRSPC_CMYK; break;
    default: break;
  }
  return true;
}

// A column's bytes in each entry: those of its bits, but no more than a sample holds.
std::size_t ColumnBytes(std::uint8_t depth) { return std::min(((depth & 0x7Fu) + 8u) / 8u, 4u); }

// A column's entries in 8 bits; Column is where its first entry's bytes are in a row. A
// column of more bits than a sample holds gives none, and its channel is unusable.
void ReadColumn(const std::vector<std::uint8_t>& p, std::uint32_t entries, std::size_t rowBytes, std::size_t column,
                std::uint8_t depth, TJ2KChannelSource& c) {
  if (c.Precision > kDeepestColumn) return;
  c.Palette.resize(entries);
  for (std::uint32_t k = 0; k < entries; ++k) {
    const std::uint8_t* v = &p[column + k * rowBytes];
    std::uint32_t value = 0;
    for (std::size_t b = 0; b < ColumnBytes(depth); ++b) value = value << 8 | v[b];
    c.Palette[k] = J2KEightBits(value, c.Precision, c.Signed);
  }
}

// One channel for each palette column: mapping entry i takes a component as it is, or
// through column i (no other); entries beyond the columns are not read.
bool ReadPalette(const std::vector<std::uint8_t>& p, const std::vector<std::uint8_t>& m, std::int32_t Components,
                 std::vector<TJ2KChannelSource>& Channels) {
  if (p.size() < 3) return false;
  const std::uint32_t entries = BeWord(&p[0]), columns = p[2];
  if (entries == 0 || entries > kLargestPalette || columns == 0 || p.size() < 3 + columns ||
      m.size() < kMappingBytes * columns) {
    return false;
  }
  std::size_t rowBytes = 0;
  for (std::uint32_t i = 0; i < columns; ++i) rowBytes += ColumnBytes(p[3 + i]);
  if (p.size() < 3 + columns + entries * rowBytes) return false;
  Channels.assign(columns, TJ2KChannelSource());
  std::size_t column = 3 + columns;
  for (std::uint32_t i = 0; i < columns; ++i) {
    const std::uint8_t* e = &m[kMappingBytes * i];
    const std::uint16_t component = BeWord(e);
    if (component >= Components || (e[2] != kDirectUse && e[2] != kPaletteUse) || e[3] != (e[2] == kPaletteUse ? i : 0)) {
      return false;
    }
    TJ2KChannelSource& c = Channels[i];
    c.Component = component;
    c.Precision = (p[3 + i] & 0x7Fu) + 1u;
    c.Signed = (p[3 + i] & 0x80) != 0;
    if (e[2] == kPaletteUse) ReadColumn(p, entries, rowBytes, column, p[3 + i], c);
    column += ColumnBytes(p[3 + i]);
  }
  return true;
}

// Moves the channels as their definitions say. Every channel must be defined and every
// association name a channel. Each definition of a colour in turn swaps its channel with
// the one its association names, and the later definitions follow the channels they name.
bool ReadDefinitions(const std::vector<std::uint8_t>& d, std::vector<TJ2KChannelSource>& Channels) {
  if (d.size() < 2) return false;
  const std::size_t count = BeWord(&d[0]), channels = Channels.size();
  if (count == 0 || d.size() < 2 + kDefinitionBytes * count) return false;
  std::vector<bool> defined(channels);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &d[2 + kDefinitionBytes * i];
    const std::size_t channel = BeWord(e), association = BeWord(e + 4);
    if (channel >= channels || (association != kWholeImage && association != kNoAssociation && association > channels)) {
      return false;
    }
    defined[channel] = true;
  }
  if (std::find(defined.begin(), defined.end(), false) != defined.end()) return false;
  // Where each channel has gone, and whose channel is at each place.
  std::vector<std::size_t> at(channels), of(channels);
  std::iota(at.begin(), at.end(), std::size_t{0});
  std::iota(of.begin(), of.end(), std::size_t{0});
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* e = &d[2 + kDefinitionBytes * i];
    const std::size_t association = BeWord(e + 4);
    if (BeWord(e + 2) != kColourChannel || association == kWholeImage || association == kNoAssociation) continue;
    const std::size_t from = at[BeWord(e)], to = association - 1;
    std::swap(Channels[from], Channels[to]);
    std::swap(at[of[from]], at[of[to]]);
    std::swap(of[from], of[to]);
  }
  return true;
}

}  // namespace

bool J2KPlanChannels(const TJ2KSetUp& SetUp, TJ2KChannelMap& Map) {
  if (!SetUp.Header || SetUp.Damaged || !ReadSpace(SetUp.Colour, Map.Space)) return false;
  // A palette no mapping uses leaves the components as they are.
  if (!SetUp.ComponentMap.empty()) {
    if (!ReadPalette(SetUp.Palette, SetUp.ComponentMap, SetUp.Components, Map.Channels)) return false;
  } else {
    Map.Channels.assign(static_cast<std::size_t>(std::max(SetUp.Components, 0)), TJ2KChannelSource());
    for (std::size_t i = 0; i < Map.Channels.size(); ++i) Map.Channels[i].Component = static_cast<OPJ_UINT32>(i);
  }
  return SetUp.ChannelDefinitions.empty() || ReadDefinitions(SetUp.ChannelDefinitions, Map.Channels);
}
