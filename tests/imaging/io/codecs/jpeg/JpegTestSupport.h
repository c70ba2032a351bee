#pragma once
// Shared by the JPEG adapter's tests: rasters, streams and files, and the independent tools
// (cjpeg, djpeg, jpegtran, ImageMagick) run in a scratch folder.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "imaging/io/codecs/jpeg/JpegFilter.h"

namespace jpegtest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

inline TMemoryStream StreamOf(const Bytes& bytes) {
  TMemoryStream s;
  if (!bytes.empty()) s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  s.SetPosition(0);
  return s;
}

inline Bytes BytesOf(TMemoryStream& s) {
  const auto* p = static_cast<const std::uint8_t*>(s.Memory());
  return Bytes(p, p + s.Size());
}

// A scratch folder removed with the object.
class ScratchDir {
 public:
  ScratchDir() {
    char name[] = "/tmp/tolvane-jpeg-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~ScratchDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Runs a shell command in the folder; the test fails when it does not succeed.
inline void RunTool(const ScratchDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.path() + "' && " + command;
  ASSERT_EQ(std::system(line.c_str()), 0) << line << " (scripts/setup installs the tools)";
}

// A binary PGM or PPM file as rows of 1 or 3 bytes per pixel, top row first.
struct Pnm {
  int width = 0;
  int height = 0;
  int channels = 0;
  Bytes pixels;
};

inline Pnm ReadPnm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Pnm p;
  in >> magic >> p.width >> p.height >> maxValue;
  in.get();
  p.channels = magic == "P6" ? 3 : 1;
  p.pixels.resize(static_cast<std::size_t>(p.width) * p.height * p.channels);
  in.read(reinterpret_cast<char*>(p.pixels.data()), static_cast<std::streamsize>(p.pixels.size()));
  return p;
}

// An rk24RGB raster of a PPM's pixels.
inline void RasterFromPnm(const Pnm& p, TRKBitmap& bitmap) {
  bitmap.Allocate(p.width, p.height, rk24RGB);
  for (int y = 0; y < p.height; ++y) {
    std::uint8_t* row = bitmap.GetScanLine(y);
    for (int x = 0; x < p.width; ++x) {
      const std::uint8_t* rgb = &p.pixels[(static_cast<std::size_t>(y) * p.width + x) * 3];
      row[x * 3] = rgb[2];
      row[x * 3 + 1] = rgb[1];
      row[x * 3 + 2] = rgb[0];
    }
  }
}

// The largest difference of a channel between the raster and the PNM (grey in all three
// channels); -1 when the sizes differ.
inline int MaxDifference(TRKBitmap& bitmap, const Pnm& p) {
  if (bitmap.Width != p.width || bitmap.Height != p.height) return -1;
  int worst = 0;
  for (int y = 0; y < p.height; ++y) {
    const std::uint8_t* row = bitmap.GetScanLine(y);
    for (int x = 0; x < p.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = static_cast<std::size_t>(y) * p.width + x;
        const int want = p.channels == 3 ? p.pixels[i * 3 + c] : p.pixels[i];
        worst = std::max(worst, std::abs(row[x * 3 + (2 - c)] - want));
      }
    }
  }
  return worst;
}

// Decodes a JPEG file with the record's settings; Aborting as the reader left it.
struct Decoded {
  TRKBitmap bitmap;
  TIOParamsVals params{nullptr};
  bool aborting = false;
};

inline void Decode(const Bytes& jpeg, Decoded& d, bool paramsOnly = false, bool rgbSamples = false) {
  TMemoryStream s = StreamOf(jpeg);
  TProgressRec progress;
  progress.Aborting = &d.aborting;
  ReadJPegStream(s, nullptr, d.bitmap, d.params, progress, paramsOnly, rgbSamples);
}

// Without Aborting given, the write must succeed.
inline Bytes Encode(TRKBitmap& bitmap, TIOParamsVals& params, bool* Aborting = nullptr) {
  TMemoryStream s;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = Aborting != nullptr ? Aborting : &aborting;
  WriteJPegStream(s, bitmap, params, progress);
  EXPECT_FALSE(aborting);
  return BytesOf(s);
}

// A smooth colour picture of any size, made here so that fast tests need no tool.
inline void Gradient(TRKBitmap& bitmap, int width, int height) {
  bitmap.Allocate(width, height, rk24RGB);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = bitmap.GetScanLine(y);
    for (int x = 0; x < width; ++x) {
      row[x * 3] = static_cast<std::uint8_t>(x * 255 / std::max(1, width - 1));
      row[x * 3 + 1] = static_cast<std::uint8_t>(y * 255 / std::max(1, height - 1));
      row[x * 3 + 2] = static_cast<std::uint8_t>((x + y) * 4);
    }
  }
}

inline Bytes GradientJpeg(int width, int height, bool progressive = false) {
  TRKBitmap bitmap;
  Gradient(bitmap, width, height);
  TIOParamsVals params(nullptr);
  params.JPEG_Progressive = progressive;
  return Encode(bitmap, params);
}

}  // namespace jpegtest
