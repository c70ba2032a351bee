// Single frames of AVI files, read from the file's first video stream.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/avi/AviFrame.h"
#include "imaging/model/support/ScreenValues.h"
#include "platform/rtl/FileStream.h"

namespace {

// Milliseconds per frame; 0 for a stream whose rate or scale is 0 (no frame rate at all).
std::int32_t FrameDelay(const TAviVideoStream& Video) {
  if (Video.Rate == 0 || Video.Scale == 0) return 0;
  const double delay = 1000.0 / (static_cast<double>(Video.Rate) / static_cast<double>(Video.Scale));
  return static_cast<std::int32_t>(std::min(delay, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void SetSamplesOf(std::int32_t BitCount, TIOParamsVals& Params) {
  switch (BitCount) {
    case 1: case 4: case 8:
      Params.BitsPerSample = BitCount;
      Params.SamplesPerPixel = 1;
      break;
    case 15:
      Params.BitsPerSample = 5;
      Params.SamplesPerPixel = 3;
      break;
    case 16: case 24: case 32:
      Params.BitsPerSample = 8;
      Params.SamplesPerPixel = 3;
      break;
    default:
      break;
  }
}

}  // namespace

std::int32_t TRastekIO::OpenAVIFile(const AnsiString& FileName) {
  CloseAVIFile();
  Aborting = false;
  IOParams->AVI_FrameCount = 0;
  IOParams->FileName = FileName;
  IOParams->FileType = 0;
  auto reader = std::make_unique<TAviReader>();
  std::unique_ptr<TStream> file;
  try {
    file = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
  } catch (const EFOpenError&) {
    Aborting = true;
    return 0;
  }
  if (!reader->Open(*file)) {
    Aborting = true;
    return 0;
  }
  aviFile_ = std::move(file);
  aviReader_ = std::move(reader);
  const auto length = static_cast<std::int32_t>(std::min<std::uint32_t>(aviReader_->Video().Length, INT32_MAX));
  IOParams->AVI_FrameCount = length;
  IOParams->AVI_FrameDelayTime = 0;
  return length;
}

void TRastekIO::LoadFromAVI(std::int32_t Index) {
  if (StartedAsync([this, Index] { LoadFromAVI(Index); })) return;
  Aborting = false;
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster || !aviReader_) return;
  const TAviVideoStream& video = aviReader_->Video();
  // A negative index is as far out of range as one past the end.
  if (Index < 0 || static_cast<std::uint32_t>(Index) >= video.Length) return;
  std::vector<std::uint8_t> data;
  const bool delivered = aviReader_->ReadFrame(Index, data);
  IOParams->AVI_FrameCount = static_cast<std::int32_t>(std::min<std::uint32_t>(video.Length, INT32_MAX));
  IOParams->AVI_FrameDelayTime = FrameDelay(video);
  if (!delivered) return;
  const std::int32_t bits = DecodeAviFrame(video, data, *raster);
  if (bits == 0) return;
  SetSamplesOf(bits, *IOParams);
  IOParams->DpiX = gSystemDPIX;
  IOParams->DpiY = gSystemDPIY;
  IOParams->Width = raster->Width;
  IOParams->Height = raster->Height;
  IOParams->ColorMap.reset();
  IOParams->ColorMapCount = 0;
  Update();
}

void TRastekIO::CloseAVIFile() {
  aviReader_.reset();
  aviFile_.reset();
}
