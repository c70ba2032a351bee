/*
 * Turns decoded TIFF rows into the raster's own pixels: three bytes in the order blue, green, red,
 * or one bit per pixel. Differences left by the predictor must be summed before a row is
 * converted. Then TIFFConvertBytes handles the common 8-bit layouts directly, while
 * TIFFUnpackSamples and TIFFConvertPixels do the general case through an array of 16-bit samples.
 * Two-colour rows can be copied as bits by TIFFCopyBilevel. Nothing is kept between calls; the
 * page record supplies the layout.
 */
#include "imaging/io/formats/tiff/TIFFPixels.h"

#include "imaging/model/color/CieLab.h"

namespace {

std::uint16_t ReadWord(const std::uint8_t* p, bool intel) {
  return intel ? static_cast<std::uint16_t>(p[0] | p[1] << 8) : static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

// Writes back in the file's byte order, so that a row summed in place can still be read by
// ReadWord.
void WriteWord(std::uint8_t* p, std::uint16_t w, bool intel) {
  p[intel ? 0 : 1] = static_cast<std::uint8_t>(w);
  p[intel ? 1 : 0] = static_cast<std::uint8_t>(w >> 8);
}

// Samples to bytes: the high byte of 16-bit samples, smaller samples stretched to 0..255.
struct ToByte {
  std::int32_t bits;
  std::int32_t shift;
  std::uint32_t maxValue;

  // Needs a depth of 1 to 31 bits: the shift must be defined, and maxValue serves as a divisor.
  explicit ToByte(const TTIFFVars& v)
      : bits(v.BitsPerSample),
        shift(v.BitsPerSample > 8 ? v.BitsPerSample - 8 : 0),
        maxValue((1u << v.BitsPerSample) - 1) {
    // A 16-bit grey writer of old kept its values in bits 4 to 11.
    if (bits == 16 && v.Software.compare(0, 15, "Look@Molli v1.1") == 0) shift = 4;
  }
  std::uint8_t operator()(std::uint16_t s) const {
    if (bits == 8) return static_cast<std::uint8_t>(s);
    // A 12-bit sample is shifted by 4, so 4095 gives 255.
    if (bits > 8) return static_cast<std::uint8_t>(s >> shift);
    // Adding half the divisor rounds to nearest: the 3-bit sample 4 gives 1023 / 7 = 146, where
    // plain division would give 145.
    return static_cast<std::uint8_t>((s * 255u + maxValue / 2) / maxValue);
  }
};

void Put(std::uint8_t* px, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  px[0] = b;
  px[1] = g;
  px[2] = r;
}

}  // namespace

// Each sample is stored as the difference from the same channel one pixel to the left. Summing in
// place must run left to right, since each step uses the finished neighbour. The RGB bytes 10, 20,
// 30, 1, 255, 0 become 10, 20, 30, 11, 19, 30, wrapping at 256. Depths other than 8 and 16 are
// left as they are.
void TIFFUndoPredictor(std::uint8_t* Row, std::int32_t Count, std::int32_t SamplesInRow, const TTIFFVars& v) {
  const std::int64_t n = static_cast<std::int64_t>(Count) * SamplesInRow;
  if (v.BitsPerSample == 8) {
    for (std::int64_t i = SamplesInRow; i < n; ++i) Row[i] = static_cast<std::uint8_t>(Row[i] + Row[i - SamplesInRow]);
  } else if (v.BitsPerSample == 16) {
    for (std::int64_t i = SamplesInRow; i < n; ++i) {
      // Summed as whole words so that a carry passes from the low byte to the high one; the cast
      // wraps at 65536.
      const auto w =
          static_cast<std::uint16_t>(ReadWord(Row + 2 * i, v.Intel) + ReadWord(Row + 2 * (i - SamplesInRow), v.Intel));
      WriteWord(Row + 2 * i, w, v.Intel);
    }
  }
}

// The source holds SamplesInRow samples per pixel, while the output always steps by
// SamplesPerPixel. Separate planes can thus be merged by one call each, with SamplesInRow 1 and
// FirstSample set to the plane. Interleaved rows take all samples at once from FirstSample 0.
void TIFFUnpackSamples(const std::uint8_t* Row, std::int32_t Count, std::int32_t SamplesInRow, std::int32_t FirstSample,
                       const TTIFFVars& v, std::uint16_t* Samples) {
  const std::int32_t spp = v.SamplesPerPixel;
  const std::int32_t bits = v.BitsPerSample;
  for (std::int32_t x = 0; x < Count; ++x) {
    std::uint16_t* out = Samples + static_cast<std::int64_t>(x) * spp + FirstSample;
    const std::int64_t first = static_cast<std::int64_t>(x) * SamplesInRow;
    for (std::int32_t s = 0; s < SamplesInRow; ++s) {
      const std::int64_t i = first + s;
      if (bits == 8) {
        out[s] = Row[i];
      } else if (bits == 16) {
        out[s] = ReadWord(Row + 2 * i, v.Intel);
      } else {
        // Samples are packed without gaps, highest bit first, and may cross bytes. At 12 bits,
        // sample 1 covers bits 12 to 23: the low half of byte 1 and all of byte 2.
        const std::int64_t bit = i * bits;
        std::uint32_t value = 0;
        for (std::int32_t b = 0; b < bits; ++b) {
          const std::int64_t at = bit + b;
          value = value << 1 | (Row[at >> 3] >> (7 - (at & 7)) & 1u);
        }
        out[s] = static_cast<std::uint16_t>(value);
      }
    }
  }
}

// Writes Count pixels from column X on. A photometric without a case, or a page with too few
// samples for its case, leaves the row untouched.
void TIFFConvertPixels(const std::uint16_t* Samples, std::int32_t Count, const TTIFFVars& v, std::uint8_t* Row,
                       std::int32_t X, std::uint8_t* MaskRow) {
  const ToByte byte(v);
  const std::int32_t spp = v.SamplesPerPixel;
  std::uint8_t* px = Row + static_cast<std::int64_t>(X) * 3;
  // Alpha is written only when the caller passes a mask row and the page record asks for it.
  std::uint8_t* alpha = MaskRow && v.FillAlpha ? MaskRow + X : nullptr;
  const auto pixels = static_cast<std::int64_t>(Count);
  switch (v.Photometric) {
    case tiffRGB:
      if (spp >= 3) {
        for (std::int64_t x = 0; x < pixels; ++x, Samples += spp, px += 3) {
          Put(px, byte(Samples[0]), byte(Samples[1]), byte(Samples[2]));
          if (alpha && spp >= 4) alpha[x] = byte(Samples[3]);
        }
      } else if (spp == 1 && v.BitsPerSample == 16) {
        // 5-5-5 words, low byte first whatever the file's byte order.
        for (std::int64_t x = 0; x < pixels; ++x, ++Samples, px += 3) {
          // The samples were read in the file's order, so a big-endian file needs the swap back.
          // Its bytes 00 7C arrive as 0x007C and become 0x7C00, which is red 31, stored as 248.
          const std::uint16_t w = v.Intel ? Samples[0] : static_cast<std::uint16_t>(Samples[0] << 8 | Samples[0] >> 8);
          Put(px, static_cast<std::uint8_t>((w >> 10 & 31) * 8), static_cast<std::uint8_t>((w >> 5 & 31) * 8),
              static_cast<std::uint8_t>((w & 31) * 8));
        }
      }
      break;
    case tiffPalette:
      for (std::int64_t x = 0; x < pixels; ++x, Samples += spp, px += 3) {
        // An index beyond the palette gives black instead of reading past its end.
        const TRGB c = Samples[0] < v.Palette.size() ? v.Palette[Samples[0]] : TRGB{0, 0, 0};
        Put(px, c.r, c.g, c.b);
        if (alpha && spp >= 2) alpha[x] = byte(Samples[1]);
      }
      break;
    case tiffWhiteIsZero:
    case tiffBlackIsZero:
      for (std::int64_t x = 0; x < pixels; ++x, Samples += spp, px += 3) {
        std::uint8_t g = byte(Samples[0]);
        if (v.Photometric == tiffWhiteIsZero) g = static_cast<std::uint8_t>(255 - g);
        Put(px, g, g, g);
        if (alpha && spp >= 2) alpha[x] = byte(Samples[1]);
      }
      break;
    case tiffCMYK:
      if (spp < 4) break;
      for (std::int64_t x = 0; x < pixels; ++x, Samples += spp, px += 3) {
        // k is the light that black lets through, and it scales each channel. Black 55 gives k =
        // 200, so cyan 128 yields red 127 * 200 / 255 = 99.
        const std::uint32_t k = 255u - byte(Samples[3]);
        Put(px, static_cast<std::uint8_t>((255u - byte(Samples[0])) * k / 255),
            static_cast<std::uint8_t>((255u - byte(Samples[1])) * k / 255),
            static_cast<std::uint8_t>((255u - byte(Samples[2])) * k / 255));
      }
      break;
    case tiffCIELab:
      if (spp < 3 || v.BitsPerSample != 8) break;
      for (std::int64_t x = 0; x < pixels; ++x, Samples += spp, px += 3) {
        // Lightness is unsigned, but the two colour axes are signed bytes: a stored 255 means -1.
        const TRGB c = RKCIELAB2RGB({static_cast<std::uint8_t>(Samples[0]), static_cast<std::int8_t>(Samples[1]),
                                     static_cast<std::int8_t>(Samples[2])});
        Put(px, c.r, c.g, c.b);
      }
      break;
    default:
      break;
  }
}

// Returns false before writing anything, so the caller can still take the general way. For the
// layouts it accepts, its results must match those of TIFFConvertPixels.
bool TIFFConvertBytes(const std::uint8_t* Row, std::int32_t Count, const TTIFFVars& v, std::uint8_t* Dest,
                      std::int32_t X, std::uint8_t* MaskRow) {
  const std::int32_t spp = v.SamplesPerPixel;
  const bool grey = (v.Photometric == tiffWhiteIsZero || v.Photometric == tiffBlackIsZero) && spp <= 2;
  if (v.BitsPerSample != 8 || !(grey || (v.Photometric == tiffRGB && spp >= 3))) return false;
  std::uint8_t* px = Dest + static_cast<std::int64_t>(X) * 3;
  // The mask is used only if the alpha sample exists: the second one in grey pixels, the fourth in
  // RGB.
  std::uint8_t* alpha = MaskRow && v.FillAlpha && spp >= (grey ? 2 : 4) ? MaskRow + X : nullptr;
  const std::int32_t alphaSample = grey ? 1 : 3;
  // For a byte, XOR with 0xFF equals 255 minus the value, the inversion TIFFConvertPixels uses.
  const std::uint8_t invert = v.Photometric == tiffWhiteIsZero ? 0xFF : 0x00;
  for (std::int32_t x = 0; x < Count; ++x, Row += spp, px += 3) {
    if (grey) {
      px[0] = px[1] = px[2] = static_cast<std::uint8_t>(Row[0] ^ invert);
    } else {
      px[0] = Row[2];
      px[1] = Row[1];
      px[2] = Row[0];
    }
    if (alpha) alpha[x] = Row[alphaSample];
  }
  return true;
}

void TIFFCopyBilevel(const std::uint8_t* Bits, std::int32_t Count, const TTIFFVars& v, std::uint8_t* Row,
                     std::int32_t X) {
  // The raster's 1 is white. Fax codes give white as 1 when 0 is white (WhiteIsZero); the
  // other codings give the stored bits, whose 0 is white in the same case.
  const bool invert = (v.Photometric == tiffWhiteIsZero) != v.Fax();
  // The same inversion for eight pixels at once. It applies to WhiteIsZero without fax coding and
  // to BlackIsZero with it.
  const std::uint8_t flip = invert ? 0xFF : 0x00;
  if ((X & 7) == 0) {
    const std::int32_t whole = Count / 8;
    std::uint8_t* out = Row + X / 8;
    for (std::int32_t i = 0; i < whole; ++i) out[i] = static_cast<std::uint8_t>(Bits[i] ^ flip);
    // The last pixels go bit by bit so that the rest of the output byte survives. With Count 20,
    // two bytes are copied whole and then bits 16 to 19.
    for (std::int32_t x = whole * 8; x < Count; ++x) {
      const bool bit = ((Bits[x >> 3] >> (7 - (x & 7)) & 1) != 0) != invert;
      const std::uint8_t m = static_cast<std::uint8_t>(0x80 >> (x & 7));
      out[x >> 3] = static_cast<std::uint8_t>(bit ? out[x >> 3] | m : out[x >> 3] & ~m);
    }
    return;
  }
  // When X is not a multiple of 8, source and target bits do not line up. With X = 3 the first
  // pixel, bit 0x80 of the source, lands on 0x10, and the bits left of it stay as they were.
  for (std::int32_t x = 0; x < Count; ++x) {
    const bool bit = ((Bits[x >> 3] >> (7 - (x & 7)) & 1) != 0) != invert;
    const std::int32_t d = X + x;
    const std::uint8_t m = static_cast<std::uint8_t>(0x80 >> (d & 7));
    Row[d >> 3] = static_cast<std::uint8_t>(bit ? Row[d >> 3] | m : Row[d >> 3] & ~m);
  }
}
