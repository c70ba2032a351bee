#include <algorithm>
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/pnm/PnmFilter.h"
#include "imaging/io/formats/pnm/PnmTokens.h"
#include "imaging/model/support/ScreenValues.h"

namespace {

constexpr std::int32_t kMaxSampleValue = 65535;
constexpr std::int32_t kHeaderTokenLimit = 501;

struct TPnmHeader {
  char kind = 0;  // '1' to '6'; 0 when the magic is none of them
  std::int32_t width = -1;
  std::int32_t height = -1;
  std::int32_t maxval = -1;
};

bool HasMaxval(char kind) { return kind != '1' && kind != '4'; }

// Reads the header; comments before and inside it go to Comments when given. At most
// TokenLimit tokens are looked at before the magic.
TPnmHeader ReadHeader(TStreamByteReader& r, TStringList* Comments, std::int32_t TokenLimit) {
  TPnmHeader h;
  std::string token;
  for (std::int32_t n = 0; n < TokenLimit; ++n) {
    token = ReadPXMToken(r);
    if (token.empty() || token[0] != '#') break;
    if (Comments) Comments->Add(token.substr(1));
  }
  if (token.size() != 2 || token[0] != 'P' || token[1] < '1' || token[1] > '6') return h;
  h.kind = token[1];
  h.maxval = 1;
  auto number = [&] {
    for (;;) {
      token = ReadPXMToken(r);
      if (token.empty() || token[0] != '#') return PXMTokenNumber(token, -1);
      if (Comments) Comments->Add(token.substr(1));
    }
  };
  h.width = number();
  h.height = number();
  if (HasMaxval(h.kind)) h.maxval = number();
  return h;
}

struct TPnmReader {
  TStreamByteReader& r;
  TRKBitmap& bitmap;
  const TPnmHeader& h;
  TProgressRec& progress;
  // Scale of every sample value to 8 bits; values above the maximum read as 255.
  std::vector<std::uint8_t> scale;

  TPnmReader(TStreamByteReader& reader, TRKBitmap& b, const TPnmHeader& header, TProgressRec& p)
      : r(reader), bitmap(b), h(header), progress(p) {
    if (!HasMaxval(h.kind)) return;
    scale.assign(static_cast<std::size_t>(h.maxval) + 1, 255);
    for (std::int32_t v = 0; v < h.maxval; ++v)
      scale[static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(v * 255 / h.maxval);
  }

  std::uint8_t Scaled(std::int32_t v) const { return v < 0 || v > h.maxval ? 255 : scale[static_cast<std::size_t>(v)]; }

  // Reports the row and tells whether the load goes on: false once a stop was asked for.
  bool RowDone(std::int32_t y) {
    if (progress.OnProgress) progress.OnProgress(progress.Sender, static_cast<std::int32_t>((y + 1) * progress.Per1));
    return !ProgressStopped(progress);
  }

  // Each returns false when the data end before the raster does or a stop ends the rows.
  bool ReadPlainBits() {
    for (std::int32_t y = 0; y < h.height; ++y) {
      for (std::int32_t x = 0; x < h.width;) {
        const int c = r.Get();
        if (c < 0) return false;
        // Digits need no blanks between them: "0110" is four pixels.
        if (c == '0' || c == '1') bitmap.SetPixels_rk1g(x++, y, c == '0');
      }
      if (y + 1 < h.height && !RowDone(y)) return false;
    }
    return true;
  }

  bool ReadPlainSamples(std::int32_t samples) {
    bool complete = true;
    std::uint8_t v[3];
    for (std::int32_t y = 0; y < h.height && complete; ++y) {
      for (std::int32_t x = 0; x < h.width && complete; ++x) {
        for (std::int32_t i = 0; i < samples; ++i) {
          const std::string token = ReadPXMToken(r);
          complete = complete && !token.empty();
          v[i] = Scaled(PXMTokenNumber(token, 0));
        }
        bitmap.SetPixels_rk24RGB(x, y, samples == 1 ? TRGB{v[0], v[0], v[0]} : TRGB{v[2], v[1], v[0]});
      }
      if (!RowDone(y)) return false;
    }
    return complete;
  }

  bool ReadRawBits() {
    const std::int32_t rowBytes = (h.width + 7) / 8;
    for (std::int32_t y = 0; y < h.height; ++y) {
      std::uint8_t* row = bitmap.GetScanLine(y);
      const std::int32_t got = r.Read(row, rowBytes);
      // The file's 1 is black, the raster's set bit white.
      for (std::int32_t i = 0; i < got; ++i) row[i] = static_cast<std::uint8_t>(~row[i]);
      if (got < rowBytes || !RowDone(y)) return false;
    }
    return true;
  }

  bool ReadRawSamples(std::int32_t samples) {
    const std::int32_t bytesPerSample = h.maxval > 255 ? 2 : 1;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(samples * bytesPerSample));
    std::vector<std::uint8_t> v(static_cast<std::size_t>(h.width) * static_cast<std::size_t>(samples));
    for (std::int32_t y = 0; y < h.height; ++y) {
      const std::int32_t got = r.Read(row.data(), static_cast<std::int32_t>(row.size()));
      if (got < static_cast<std::int32_t>(row.size())) return false;
      for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = Scaled(bytesPerSample == 2 ? row[2 * i] << 8 | row[2 * i + 1] : row[i]);
      auto* out = reinterpret_cast<TRGB*>(bitmap.GetScanLine(y));
      for (std::int32_t x = 0; x < h.width; ++x) {
        const std::uint8_t* p = v.data() + static_cast<std::size_t>(x * samples);
        out[x] = samples == 1 ? TRGB{p[0], p[0], p[0]} : TRGB{p[2], p[1], p[0]};
      }
      if (!RowDone(y)) return false;
    }
    return true;
  }

  bool ReadRaster() {
    switch (h.kind) {
      case '1': return ReadPlainBits();
      case '2': return ReadPlainSamples(1);
      case '3': return ReadPlainSamples(3);
      case '4': return ReadRawBits();
      case '5': return ReadRawSamples(1);
      default: return ReadRawSamples(3);
    }
  }
};

// The least number of bytes a row of the file can take.
std::int64_t StoredRowBytes(const TPnmHeader& h) {
  const std::int64_t w = h.width;
  switch (h.kind) {
    case '1': return w;
    case '2': return 2 * w;
    case '3': return 6 * w;
    case '4': return (w + 7) / 8;
    default: return w * (h.kind == '5' ? 1 : 3) * (h.maxval > 255 ? 2 : 1);
  }
}

}  // namespace

bool TryPXM(TStream& Stream) {
  const std::int64_t start = Stream.Position();
  TPnmHeader h;
  {
    TStreamByteReader r(Stream);
    h = ReadHeader(r, nullptr, kHeaderTokenLimit);
  }
  Stream.SetPosition(start);
  return h.kind != 0 && h.width > 0 && h.height > 0;
}

void PXMReadStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress,
                   bool ParamsOnly) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  IOParams.PXM_Comments.Clear();
  TStreamByteReader r(Stream);
  const TPnmHeader h = ReadHeader(r, &IOParams.PXM_Comments, INT32_MAX);
  // A maximum of 0 would divide by zero; one beyond 16 bits has no stored form.
  if (h.kind == 0 || h.width <= 0 || h.height <= 0 || h.maxval < 1 || h.maxval > kMaxSampleValue) {
    aborting = true;
    return;
  }
  IOParams.ColorMap.reset();
  IOParams.ColorMapCount = 0;
  IOParams.Width = h.width;
  IOParams.Height = h.height;
  IOParams.DpiX = gSystemDPIX;
  IOParams.DpiY = gSystemDPIY;
  const bool bits = !HasMaxval(h.kind);
  IOParams.BitsPerSample = bits ? 1 : 8;
  IOParams.SamplesPerPixel = h.kind == '3' || h.kind == '6' ? 3 : 1;
  if (ParamsOnly) return;
  const std::int64_t left = std::int64_t{Stream.Size()} - Stream.Position();
  if (!RasterFitsData(StoredRowBytes(h), h.height, left)) {
    aborting = true;
    return;
  }
  Progress.Per1 = 100.0 / h.height;
  // The raster of a large picture takes long to set up.
  if (LoadStopped(Progress, aborting)) return;
  Bitmap.Allocate(h.width, h.height, bits ? rk1g : rk24RGB);
  TPnmReader reader(r, Bitmap, h, Progress);
  if (!reader.ReadRaster()) aborting = true;
}
