#pragma once
// A format a host adds through the registry, standing in for a real reader and writer, and
// an I/O component that loads and saves through the registry as a dispatcher would.
//
// A host file is eight bytes: 'H', width, height, pixel format, fill value (rk16g: the
// value in both bytes), horizontal and vertical resolution, and one byte the reader skips.
// Fewer bytes set Aborting. The writer writes the header of the raster it was handed and
// notes its pixel format and the first bytes of row 0.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/FileFormats.h"

constexpr std::int32_t kHostFileType = 250;

struct HostFormatHooks {
  // Called by the reader after it allocated and filled the raster, on the reading thread.
  std::function<void(TRKBitmap& Raster, TProgressRec& Progress)> DuringRead;
  TRKPixelFormat WrittenFormat = rknull;
  std::vector<std::uint8_t> WrittenRow;
};

inline HostFormatHooks& HostHooks() {
  static HostFormatHooks hooks;
  return hooks;
}

inline void HostRead(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress, bool) {
  std::array<std::uint8_t, 8> h{};
  if (Stream.Read(h.data(), 8) != 8 || h[0] != 'H') {
    *Progress.Aborting = true;
    return;
  }
  const auto format = static_cast<TRKPixelFormat>(h[3]);
  Bitmap.Allocate(h[1], h[2], format);
  Bitmap.Fill(format == rk16g ? h[4] * 257 : format == rk24RGB ? h[4] * 0x010101 : h[4]);
  IOParams.Width = h[1];
  IOParams.Height = h[2];
  IOParams.DpiX = h[5];
  IOParams.DpiY = h[6];
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, 50);
  if (HostHooks().DuringRead) HostHooks().DuringRead(Bitmap, Progress);
}

inline void HostWrite(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals&, TProgressRec&) {
  const std::array<std::uint8_t, 8> h{'H', static_cast<std::uint8_t>(Bitmap.Width),
                                      static_cast<std::uint8_t>(Bitmap.Height), Bitmap.PixelFormat, 0, 0, 0, 0};
  Stream.Write(h.data(), 8);
  HostHooks().WrittenFormat = Bitmap.PixelFormat;
  const std::uint8_t* row = Bitmap.GetScanLine(0);
  HostHooks().WrittenRow.assign(row, row + (row ? std::min(Bitmap.GetRowLen(), 6) : 0));
}

inline std::string HostFile(std::uint8_t Width, std::uint8_t Height, TRKPixelFormat Format, std::uint8_t Fill,
                            std::uint8_t DpiX = 72, std::uint8_t DpiY = 72) {
  return std::string{'H', static_cast<char>(Width), static_cast<char>(Height), static_cast<char>(Format),
                     static_cast<char>(Fill), static_cast<char>(DpiX), static_cast<char>(DpiY), 0};
}

inline void PutBytes(TMemoryStream& Stream, const std::string& Bytes) {
  Stream.Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  Stream.SetPosition(0);
}

// The host format, registered while this lives.
class HostFormat {
 public:
  HostFormat() {
    HostHooks() = HostFormatHooks{};
    TRKFileFormatInfo info;
    info.FileType = kHostFileType;
    info.FullName = "Host test format";
    info.Extensions = "hst";
    info.ReadFunction = &HostRead;
    info.WriteFunction = &HostWrite;
    RKFileFormatAdd(info);
  }
  ~HostFormat() {
    RKFileFormatRemove(kHostFileType);
    HostHooks() = HostFormatHooks{};
  }
  HostFormat(const HostFormat&) = delete;
  HostFormat& operator=(const HostFormat&) = delete;
};

class HostFormatTest : public ::testing::Test {
 protected:
  HostFormat host;
};

// Loads and saves with the registry's functions of a type, through the component's frame.
class RegistryIO : public TRastekIO {
 public:
  explicit RegistryIO(TComponent* Owner) : TRastekIO(Owner) {}
  // The overrides run on the workers, which must be done before this part goes.
  ~RegistryIO() override { WaitThreads(false); }

  void LoadFromFileType(const AnsiString& FileName, std::int32_t FileType) {
    if (StartedAsync([this, FileName, FileType] { LoadFromFileType(FileName, FileType); })) return;
    LoadFileFrame(FileName, {FileType, true}, Reader(FileType));
  }
  void LoadFromStreamType(TStream& Stream, std::int32_t FileType) {
    if (StartedAsync([this, &Stream, FileType] { LoadFromStreamType(Stream, FileType); })) return;
    LoadStreamFrame(Stream, {FileType, true}, Reader(FileType));
  }
  void SaveToFileType(const AnsiString& FileName, std::int32_t FileType) {
    if (StartedAsync([this, FileName, FileType] { SaveToFileType(FileName, FileType); })) return;
    SaveFileFrame(FileName, Writer(FileType));
  }
  void SaveToStreamType(TStream& Stream, std::int32_t FileType) {
    if (StartedAsync([this, &Stream, FileType] { SaveToStreamType(Stream, FileType); })) return;
    SaveStreamFrame(Stream, Writer(FileType));
  }
  // A stream load with a reader of the test's own.
  void LoadWith(TStream& Stream, const TLoadFilter& Filter) { LoadStreamFrame(Stream, {kHostFileType, true}, Filter); }

 private:
  TLoadFilter Reader(std::int32_t FileType) {
    const TRKReadImageStream read = RKFileFormatGetInfo(FileType)->ReadFunction;
    return [this, read](TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress) {
      read(Stream, Raster, *IOParams, Progress, false);
      return std::unique_ptr<TRKMask>();
    };
  }
  TSaveFilter Writer(std::int32_t FileType) {
    const TRKWriteImageStream write = RKFileFormatGetInfo(FileType)->WriteFunction;
    return [this, write](TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress) {
      write(Stream, Raster, *IOParams, Progress);
    };
  }
};
