#pragma once
// How the code stream's components make the picture's channels when a JP2 header remaps
// them (a palette with its component mapping, channel definitions) and what colour space it
// names. The library applies those boxes only to the first of several decodes, so a banded
// decode leaves them to us: we apply them to each band as the library applies them to the
// whole picture, with the same channels in the same order and the same colour space. Only
// headers the library refuses are left to it.

#include <openjpeg.h>

#include <cstdint>
#include <vector>

#include "imaging/io/codecs/jpeg2000/J2KSetUp.h"

// One channel of the picture: a code-stream component, its samples as they are or as
// indexes into a palette column (then Palette holds each entry in 8 bits). A channel a
// palette's mapping makes has the depth and sign of its column, also where it takes the
// component as it is (Precision 0: the component's own).
struct TJ2KChannelSource {
  OPJ_UINT32 Component = 0;
  std::vector<std::uint8_t> Palette;
  OPJ_UINT32 Precision = 0;
  bool Signed = false;
};

struct TJ2KChannelMap {
  // The picture's channels in order, the first for grey, the first three for colour.
  std::vector<TJ2KChannelSource> Channels;
  // The colour space the header's colour box names.
  OPJ_COLOR_SPACE Space = OPJ_CLRSPC_UNKNOWN;
};

// The channels of a JP2 file, from its header's boxes and the code stream's component count;
// false when the library would refuse the boxes (or they could not be read).
bool J2KPlanChannels(const TJ2KSetUp& SetUp, TJ2KChannelMap& Map);

// A sample of Precision bits, signed or not, in 8 bits.
inline std::uint8_t J2KEightBits(std::int64_t Sample, OPJ_UINT32 Precision, bool Signed) {
  // Signed samples are centred on 0; moving them up by half their range keeps dark below
  // bright.
  if (Signed) Sample += std::int64_t{1} << (Precision - 1);
  return static_cast<std::uint8_t>(static_cast<std::uint32_t>(Sample << (32 - Precision)) >> 24);
}
