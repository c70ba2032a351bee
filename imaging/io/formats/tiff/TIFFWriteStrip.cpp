/*
 * Codes all pixels of the planned work image as one strip at the stream's position. TIFFWriteStrip
 * picks one of three paths: OneBitRows, ColourRows, or Jpeg, which hands the whole image to the
 * JPEG writer. The two row paths run through EachRow, which reports progress and stops once
 * aborting is set, and then flush what the coder still holds. Coder state lives in StripWriter
 * between rows, so one StripWriter serves one strip.
 */
#include "imaging/io/formats/tiff/TIFFWriteStrip.h"

#include <algorithm>
#include <vector>

#include "imaging/io/codecs/ccitt/CCITTEncode.h"
#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/formats/tiff/TIFFPackBits.h"
#include "imaging/io/formats/tiff/TIFFPage.h"
#include "imaging/model/color/CieLab.h"
#include "imaging/model/containers/SafeStreamWrite.h"

namespace {

constexpr std::uint32_t kEndOfLine = 1;
constexpr std::int32_t kEndOfLineBits = 12;

// lzwState belongs to the LZW coder between calls. pendingByte and pendingBits carry an unfinished
// byte from row to row, and refLine the row the two-dimensional coders compare with. g3 holds a
// whole one-dimensional Group 3 strip until the rows are done.
struct StripWriter {
  TStream& s;
  TTIFFWritePlan& plan;
  TProgressRec& progress;
  bool& aborting;
  void* lzwState = nullptr;
  std::uint8_t pendingByte = 0;
  std::int32_t pendingBits = 0;
  std::vector<std::uint8_t> refLine;
  std::vector<std::uint8_t> packed;
  TCCITTBitBuffer g3;

  // Readers of one-dimensional Group 3 strips find each row behind an end-of-line code.
  void PutG3Row(const std::uint8_t* row, std::int32_t w) {
    g3.Put(kEndOfLine, kEndOfLineBits);
    _CCITTHuffmanPutLine(row, w, g3);
  }

  // Rows from the top; Row(y) codes one.
  template <typename RowFn>
  void EachRow(RowFn Row) {
    const std::int32_t h = plan.Work->Height;
    // Percent per row: 200 rows give 0.5, so row 50 reports 25.
    progress.Per1 = 100.0 / h;
    for (std::int32_t y = 0; y < h; ++y) {
      if (progress.OnProgress) progress.OnProgress(progress.Sender, static_cast<std::int32_t>(y * progress.Per1));
      Row(y);
      if (aborting) return;
    }
  }

  // The installed LZW coder writes with the stream's raising calls; its failure fails the page.
  void Lzw(const std::uint8_t* row, std::int32_t length) {
    try {
      plan.LZWCompress(row, length, s, lzwState);
    } catch (...) {
      // The flag is set before the exception goes on, so the caller sees the page as failed either
      // way.
      aborting = true;
      throw;
    }
  }

  // A row of uncoded bytes through the page's compression.
  void PutBytes(const std::uint8_t* row, std::int32_t length) {
    if (plan.Compression == tiffLZW) {
      Lzw(row, length);
    } else if (plan.Compression == tiffPackBits) {
      packed.clear();
      TIFFPackBitsRow(row, length, packed);
      SafeStreamWrite(s, aborting, packed.data(), static_cast<std::int32_t>(packed.size()));
    } else {
      SafeStreamWrite(s, aborting, row, length);
    }
  }

  void FinishLZW() {
    if (plan.Compression == tiffLZW) Lzw(nullptr, 0);
  }

  void OneBitRows() {
    const std::int32_t w = plan.Work->Width;
    const std::int32_t rowBytes = (w + 7) / 8;
    EachRow([&](std::int32_t y) {
      const std::uint8_t* row = plan.Work->GetScanLine(y);
      // Modified Huffman rows go to the stream one by one, while one-dimensional Group 3 rows only
      // collect in g3, where a row may start in the middle of a byte.
      switch (plan.Compression) {
        case tiffModifiedHuffman: CCITTHuffmanPutLine(row, w, s, aborting); break;
        case tiffGroup3:
          if (plan.T4Options & kT4TwoDimensional)
            CCITTHuffmanPutLineG32D(row, w, s, pendingByte, pendingBits, refLine, aborting);
          else
            PutG3Row(row, w);
          break;
        case tiffGroup4: CCITTHuffmanPutLineG4(row, w, s, pendingByte, pendingBits, refLine, aborting); break;
        default: PutBytes(row, rowBytes);
      }
    });
    // Null rows let the two-dimensional coders finish and write what is still pending; g3 is
    // written here in one piece, its bits rounded up to bytes (13 bits take 2).
    if (plan.Compression == tiffGroup3 && (plan.T4Options & kT4TwoDimensional))
      CCITTHuffmanPutLineG32D(nullptr, 0, s, pendingByte, pendingBits, refLine, aborting);
    else if (plan.Compression == tiffGroup3)
      SafeStreamWrite(s, aborting, g3.Data.data(), static_cast<std::int32_t>((g3.Bits + 7) / 8));
    else if (plan.Compression == tiffGroup4)
      CCITTHuffmanPutLineG4(nullptr, 0, s, pendingByte, pendingBits, refLine, aborting);
    FinishLZW();
  }

  void IndexRow(const TRGB* px, std::int32_t w, std::uint8_t* out) {
    const std::int32_t bits = plan.BitsPerSample;
    for (std::int32_t x = 0; x < w; ++x) {
      const auto index = static_cast<std::uint32_t>(std::max(plan.Quantizer->GetRGBIndex(px[x]), 0));
      if (bits == 8) {
        out[x] = static_cast<std::uint8_t>(index);
      } else if (bits == 16) {
        // Scaled by 257, so that 255 becomes full white (65535), in either byte order.
        out[2 * x] = static_cast<std::uint8_t>(index);
        out[2 * x + 1] = static_cast<std::uint8_t>(index);
      } else {
        // Most significant bit first; a sample of 3, 5, 6 or 7 bits may span two bytes.
        for (std::int32_t k = 0; k < bits; ++k) {
          // Bits are only set, never cleared, so out must arrive zeroed. At 4 bits, index 10
          // (binary 1010) of pixel 1 sets bits 4 and 6 of the first byte, which adds 0x0A.
          const std::int32_t bit = x * bits + k;
          if (index >> (bits - 1 - k) & 1) out[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        }
      }
    }
  }

  void ColourRows() {
    const std::int32_t w = plan.Work->Width;
    const std::int32_t samples = plan.SamplesPerPixel;
    const std::int32_t bits = plan.BitsPerSample;
    // Rows are padded to whole bytes: 5 pixels of 4 bits are 20 bits and take 3 bytes.
    const auto rowBytes = static_cast<std::int32_t>((static_cast<std::int64_t>(bits) * samples * w + 7) / 8);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(samples) *
                                      static_cast<std::size_t>(std::max(1, bits / 8)) + 4);
    EachRow([&](std::int32_t y) {
      const auto* px = reinterpret_cast<const TRGB*>(plan.Work->GetScanLine(y));
      std::fill(out.begin(), out.end(), 0);
      std::uint8_t* o = out.data();
      switch (plan.Colour) {
        case TTIFFColourClass::Grey:
        case TTIFFColourClass::Palette: IndexRow(px, w, o); break;
        case TTIFFColourClass::CMYK:
          for (std::int32_t x = 0; x < w; ++x, o += 4) {
            // The strongest channel sets the black share and the others are scaled against it:
            // (200, 100, 0) gives 0, 128, 255, 55. A maximum of 0 is raised to 1 to avoid dividing
            // by zero.
            std::int32_t m = std::max({px[x].r, px[x].g, px[x].b});
            if (m == 0) m = 1;
            o[0] = static_cast<std::uint8_t>(255 - px[x].r * 255 / m);
            o[1] = static_cast<std::uint8_t>(255 - px[x].g * 255 / m);
            o[2] = static_cast<std::uint8_t>(255 - px[x].b * 255 / m);
            o[3] = static_cast<std::uint8_t>(255 - m);
          }
          break;
        case TTIFFColourClass::CIELab:
          for (std::int32_t x = 0; x < w; ++x, o += 3) {
            const TRKLAB lab = RKRGB2CIELAB(px[x]);
            o[0] = lab.L, o[1] = static_cast<std::uint8_t>(lab.a), o[2] = static_cast<std::uint8_t>(lab.b);
          }
          break;
        default:
          // The predictor runs from right to left so that each byte is reduced by its still
          // unchanged neighbour one pixel before: reds 10, 12, 15 become 10, 2, 3. The first pixel
          // stays as it is.
          for (std::int32_t x = 0; x < w; ++x, o += 3) o[0] = px[x].r, o[1] = px[x].g, o[2] = px[x].b;
          if (plan.Predictor)
            for (std::int32_t i = rowBytes - 1; i >= 3; --i) out[static_cast<std::size_t>(i)] -= out[static_cast<std::size_t>(i - 3)];
      }
      PutBytes(out.data(), rowBytes);
    });
    FinishLZW();
  }

  void Jpeg(std::int32_t quality) {
    TIOParamsVals jpegParams(nullptr);
    jpegParams.JPEG_Quality = quality;
    // A JPEG failure ends here as a set flag; unlike the LZW path, nothing is rethrown.
    try {
      WriteJPegStream(s, *plan.Work, jpegParams, progress);
    } catch (const ERKJpegException&) {
      // The adapter has set the flag already.
      aborting = true;
    }
  }
};

}  // namespace

void TIFFWriteStrip(TStream& Stream, TTIFFWritePlan& Plan, std::int32_t JpegQuality, TProgressRec& Progress,
                    bool& Aborting) {
  StripWriter writer{Stream, Plan, Progress, Aborting, nullptr, 0, 0, {}, {}, {}};
  if (Plan.OneBit())
    writer.OneBitRows();
  else if (Plan.Compression == tiffJpeg)
    writer.Jpeg(JpegQuality);
  else
    writer.ColourRows();
}
