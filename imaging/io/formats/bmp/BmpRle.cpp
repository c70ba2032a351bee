/*
 * Turns run-length coded bitmap data into pixels and rows of palette indices back into codes, with
 * the depth of 4 or 8 bits as a template parameter. Decoding walks byte pairs while tracking a
 * column and a file row, and stores palette colours through the target's row mapping. Encoding
 * splits one row into runs and literal stretches and closes it with the end-of-row code; the
 * end-of-bitmap code is left to the caller.
 */
#include "imaging/io/formats/bmp/BmpRle.h"

#include <algorithm>

namespace {

// Index i of a run or literal: one per byte at 8 bits, two per byte (high nibble first) at 4.
template <int Bits>
std::uint8_t RunIndex(std::uint8_t value, std::int32_t i) {
  if constexpr (Bits == 8) {
    return value;
  } else {
    return i % 2 == 0 ? value >> 4 : value & 0x0F;
  }
}

template <int Bits>
bool DecodeRle(std::span<const std::uint8_t> data, const TRleTarget& t) {
  const std::int32_t w = t.Bitmap.Width, h = t.Bitmap.Height;
  const std::size_t n = data.size();
  std::int32_t fileRow = 0, x = 0;
  auto* row = reinterpret_cast<TRGB*>(t.Bitmap.GetScanLine(t.RasterRow(0)));
  auto put = [&](std::int32_t col, std::uint8_t index) {
    if (col < w) row[col] = t.Palette[index];
  };
  // Moves dy rows on; false when that leaves the image.
  auto moveRows = [&](std::int32_t dy) {
    fileRow += dy;
    if (fileRow >= h) return false;
    row = reinterpret_cast<TRGB*>(t.Bitmap.GetScanLine(t.RasterRow(fileRow)));
    return true;
  };
  std::size_t p = 0;
  while (p + 1 < n) {
    const std::uint8_t a = data[p], b = data[p + 1];
    p += 2;
    if (a > 0) {
      // A run longer than the rest of the row is cut, not wrapped: with w = 10 and x = 8, a run of
      // 5 paints two pixels and leaves x at 10.
      for (std::int32_t i = 0; i < a && x + i < w; ++i) put(x + i, RunIndex<Bits>(b, i));
      x = std::min(x + a, w);
    } else if (b == 0) {
      x = 0;
      // Moving past the last row counts as a finished image even without an end-of-bitmap code. A
      // RowDone that returns false also ends decoding with true.
      if (!moveRows(1) || !t.RowDone(fileRow)) return true;
    } else if (b == 1) {
      return true;
    } else if (b == 2) {
      // The offsets, right then down, take two more bytes. Pixels skipped this way keep what the
      // raster held.
      if (p + 1 >= n) return false;
      x = std::min(x + data[p], w);
      const std::int32_t dy = data[p + 1];
      p += 2;
      if (dy > 0 && !moveRows(dy)) return true;
    } else {
      // Five 4-bit pixels take 3 bytes plus one of padding to an even length. When just 2 of the 3
      // are present, 4 pixels are still drawn before false is returned.
      const std::size_t bytes = Bits == 8 ? b : (b + 1u) / 2;
      const std::size_t have = std::min(bytes, n - p);
      const std::int32_t pixels = std::min<std::int32_t>(b, static_cast<std::int32_t>(have * 8 / Bits));
      for (std::int32_t i = 0; i < pixels && x + i < w; ++i)
        put(x + i, Bits == 8 ? data[p + static_cast<std::size_t>(i)] : RunIndex<Bits>(data[p + static_cast<std::size_t>(i) / 2], i));
      if (have < bytes) return false;
      x = std::min(x + b, w);
      p += bytes + (bytes & 1);
    }
  }
  return false;
}

template <int Bits>
struct TRleWriter {
  std::uint8_t* out;
  std::int32_t n = 0;

  void Byte(std::uint32_t v) { out[n++] = static_cast<std::uint8_t>(v); }
  void Run(std::int32_t count, std::uint8_t index) {
    Byte(static_cast<std::uint32_t>(count));
    Byte(Bits == 8 ? index : index * 16u + index);
  }
  // A stretch of at most 255 pixels that did not form runs.
  void Literal(const std::uint8_t* idx, std::int32_t a) {
    // After a 0 byte, the values 0, 1 and 2 are codes, not lengths, so one or two pixels must go
    // out as runs. At 4 bits a single run of 2 holds both, since its nibbles alternate.
    if (a == 1) {
      Byte(1);
      Byte(Bits == 8 ? idx[0] : idx[0] * 16u);
    } else if (a == 2 && Bits == 8) {
      Byte(1), Byte(idx[0]), Byte(1), Byte(idx[1]);
    } else if (a == 2) {
      Byte(2), Byte(idx[0] * 16u + idx[1]);
    } else if (a >= 3) {
      Byte(0), Byte(static_cast<std::uint32_t>(a));
      std::int32_t bytes = 0;
      if constexpr (Bits == 8) {
        for (std::int32_t i = 0; i < a; ++i) Byte(idx[i]);
        bytes = a;
      } else {
        for (std::int32_t i = 0; i < a; i += 2) Byte(idx[i] * 16u + (i + 1 < a ? idx[i + 1] : 0));
        bytes = (a + 1) / 2;
      }
      if (bytes % 2 == 1) Byte(0);
    }
  }
};

template <int Bits>
std::int32_t EncodeRow(const std::uint8_t* idx, std::int32_t count, std::uint8_t* out) {
  constexpr std::int32_t kMaxRun = 255;
  TRleWriter<Bits> w{out};
  std::int32_t i = 0, litStart = 0;
  while (i < count) {
    // At 8 bits the row 7 7 7 2 5 9 becomes 3 7, then 0 3 2 5 9 0 (padded), then 0 0.
    if (i + 1 < count && idx[i] == idx[i + 1]) {
      w.Literal(idx + litStart, i - litStart);
      std::int32_t run = 1;
      while (i + run < count && idx[i + run] == idx[i] && run < kMaxRun) ++run;
      w.Run(run, idx[i]);
      i += run;
      litStart = i;
    } else {
      ++i;
      // The length has to fit in one byte, so a full stretch is flushed here.
      if (i - litStart == kMaxRun) {
        w.Literal(idx + litStart, kMaxRun);
        litStart = i;
      }
    }
  }
  w.Literal(idx + litStart, i - litStart);
  w.Byte(0), w.Byte(0);
  return w.n;
}

}  // namespace

bool DecodeRle8(std::span<const std::uint8_t> Data, const TRleTarget& Target) { return DecodeRle<8>(Data, Target); }
bool DecodeRle4(std::span<const std::uint8_t> Data, const TRleTarget& Target) { return DecodeRle<4>(Data, Target); }
std::int32_t EncodeRle8Row(const std::uint8_t* Indices, std::int32_t Count, std::uint8_t* Out) {
  return EncodeRow<8>(Indices, Count, Out);
}
std::int32_t EncodeRle4Row(const std::uint8_t* Indices, std::int32_t Count, std::uint8_t* Out) {
  return EncodeRow<4>(Indices, Count, Out);
}
