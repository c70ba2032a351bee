#pragma once
// Shared by the image format tests: a private folder for fixtures that independent tools
// write at test time, running those tools, reading their PPM/PAM output, and comparing it
// with rasters pixel by pixel.

#include <stdlib.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/raster/Mask.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

#include "tests/support/FileBytes.h"
#include "tests/support/ToolDir.h"

namespace image_tools {

using ::ReadFile;

using ::ToolDir;
using ::WriteFile;

inline void LoadStream(TMemoryStream& stream, const std::string& bytes) {
  stream.Clear();
  stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  stream.SetPosition(0);
}

inline std::string StreamBytes(TMemoryStream& stream) {
  return {static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size())};
}

// What a format reader fills: a raster, its parameters, the failure flag, and the alpha mask
// a reader may create (owned here).
struct ReadTarget {
  TRKBitmap raster;
  TIOParamsVals params{nullptr};
  bool aborting = false;
  TProgressRec progress;
  TRKMask* mask = nullptr;

  ReadTarget() { progress.Aborting = &aborting; }
  ~ReadTarget() { delete mask; }
  ReadTarget(const ReadTarget&) = delete;
  ReadTarget& operator=(const ReadTarget&) = delete;
};

// A memory stream that takes no more bytes once it would grow beyond Limit: short writes.
class ShortWriteStream : public TMemoryStream {
 public:
  explicit ShortWriteStream(std::int32_t limit) : limit_(limit) {}
  std::int32_t Write(const void* Buffer, std::int32_t Count) override {
    return TMemoryStream::Write(Buffer, Size() + Count > limit_ ? 0 : Count);
  }

 private:
  std::int32_t limit_;
};

// Little-endian fields of written files.
inline std::uint32_t LeWordAt(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8;
}
inline std::uint32_t LeDwordAt(const std::string& b, std::size_t at) { return LeWordAt(b, at) | LeWordAt(b, at + 2) << 16; }

// Pixels in red, green, blue, alpha order, rows from the top.
struct RgbaImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<std::uint8_t> rgba;

  const std::uint8_t* At(std::int32_t x, std::int32_t y) const {
    return rgba.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  }
};

// Reads a binary PPM (P6) or a PAM (P7) of depth 3 or 4, maxval 255; empty when neither.
inline RgbaImage ReadNetpbm(const std::string& path) {
  const std::string bytes = ReadFile(path);
  RgbaImage img;
  std::istringstream in(bytes);
  std::string magic;
  in >> magic;
  int depth = 3, maxval = 0;
  if (magic == "P6") {
    in >> img.width >> img.height >> maxval;
    in.get();
  } else if (magic == "P7") {
    std::string key;
    while (in >> key && key != "ENDHDR") {
      if (key == "WIDTH") in >> img.width;
      else if (key == "HEIGHT") in >> img.height;
      else if (key == "DEPTH") in >> depth;
      else if (key == "MAXVAL") in >> maxval;
      else in.ignore(1 << 20, '\n');
    }
    in.get();
  }
  if (maxval != 255 || (depth != 3 && depth != 4) || img.width <= 0 || img.height <= 0) return {};
  const auto pixels = static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height);
  const auto at = static_cast<std::size_t>(in.tellg());
  if (bytes.size() < at + pixels * static_cast<std::size_t>(depth)) return {};
  img.rgba.resize(pixels * 4);
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at + i * static_cast<std::size_t>(depth));
    img.rgba[4 * i] = p[0], img.rgba[4 * i + 1] = p[1], img.rgba[4 * i + 2] = p[2];
    img.rgba[4 * i + 3] = depth == 4 ? p[3] : 255;
  }
  return img;
}

// The raster's colour at (x, y) in red, green, blue order; rk1g as black and white.
inline void RasterRgb(TRKBitmap& raster, std::int32_t x, std::int32_t y, std::uint8_t out[3]) {
  const TRGB c = raster.GetPixels(x, y);
  out[0] = c.r, out[1] = c.g, out[2] = c.b;
}

// Every pixel of the raster equals the image's; reports the first difference.
inline ::testing::AssertionResult SamePixels(TRKBitmap& raster, const RgbaImage& img) {
  if (raster.Width != img.width || raster.Height != img.height)
    return ::testing::AssertionFailure() << "size " << raster.Width << "x" << raster.Height << " against "
                                         << img.width << "x" << img.height;
  for (std::int32_t y = 0; y < img.height; ++y)
    for (std::int32_t x = 0; x < img.width; ++x) {
      std::uint8_t ours[3];
      RasterRgb(raster, x, y, ours);
      const std::uint8_t* theirs = img.At(x, y);
      if (ours[0] != theirs[0] || ours[1] != theirs[1] || ours[2] != theirs[2])
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int{ours[0]} << "," << int{ours[1]} << "," << int{ours[2]}
               << " against " << int{theirs[0]} << "," << int{theirs[1]} << "," << int{theirs[2]};
    }
  return ::testing::AssertionSuccess();
}

// Every pixel of one raster equals the other's.
inline ::testing::AssertionResult SamePixels(TRKBitmap& raster, TRKBitmap& expected) {
  RgbaImage img{expected.Width, expected.Height, {}};
  for (std::int32_t y = 0; y < expected.Height; ++y)
    for (std::int32_t x = 0; x < expected.Width; ++x) {
      std::uint8_t c[3];
      RasterRgb(expected, x, y, c);
      img.rgba.insert(img.rgba.end(), {c[0], c[1], c[2], 255});
    }
  return SamePixels(raster, img);
}

// Writes the raster (rk1g or rk24RGB) as a binary PPM for the tools to read.
inline void WritePpm(TRKBitmap& raster, const std::string& path) {
  std::string out = "P6\n" + std::to_string(raster.Width) + " " + std::to_string(raster.Height) + "\n255\n";
  for (std::int32_t y = 0; y < raster.Height; ++y)
    for (std::int32_t x = 0; x < raster.Width; ++x) {
      std::uint8_t c[3];
      RasterRgb(raster, x, y, c);
      out.append(reinterpret_cast<const char*>(c), 3);
    }
  WriteFile(path, out);
}

// A raster of a PPM/PAM image's colours.
inline void RasterFrom(const RgbaImage& img, TRKBitmap& raster) {
  raster.Location = rkMemory;
  raster.Allocate(img.width, img.height, rk24RGB);
  for (std::int32_t y = 0; y < img.height; ++y)
    for (std::int32_t x = 0; x < img.width; ++x) {
      const std::uint8_t* p = img.At(x, y);
      raster.SetPixels_rk24RGB(x, y, TRGB{p[2], p[1], p[0]});
    }
}

}  // namespace image_tools
