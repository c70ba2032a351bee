// Single frames of AVI files, read from the file's first video stream.

#include <cstdint>
#include <utility>
#include <vector>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/avi/AviFrame.h"
#include "imaging/model/support/ScreenValues.h"
#include "imaging/model/containers/ImageFileStream.h"

std::int32_t TRastekIO::OpenAVIFile(const AnsiString& FileName) {
  CloseAVIFile();
  ClearAborting();
  IOParams->AVI_FrameCount = 0;
  IOParams->FileName = FileName;
  IOParams->FileType = 0;
  auto reader = std::make_unique<TAviReader>();
  std::unique_ptr<TStream> file;
  bool opened = false;
  // The walk of a long file's chunks ends at a stop, as a load does.
  bool stopped = false;
  TProgressRec progress;
  progress.Aborting = &stopped;
  progress.Stop = &Aborting;
  try {
    file = std::make_unique<TImageFileStream>(FileName);
    opened = reader->Open(*file, progress);
  } catch (...) {
    // A file that does not open or cannot be read is told with the path and the reason, as
    // every load.
    Aborting = true;
    throw;
  }
  if (!opened) {
    Aborting = true;
    return 0;
  }
  aviFile_ = std::move(file);
  aviReader_ = std::move(reader);
  IOParams->AVI_FrameCount = aviReader_->FrameCount();
  IOParams->AVI_FrameDelayTime = 0;
  // The frames are counted, but some of them cannot be read: a host learns it before it
  // asks for them, as the multi-image load of the file would.
  if (aviReader_->Damaged()) Aborting = true;
  return IOParams->AVI_FrameCount;
}

void TRastekIO::LoadFromAVI(std::int32_t Index) {
  if (StartedAsync([this, Index] { LoadFromAVI(Index); })) return;
  ClearAborting();
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster || !aviReader_) return;
  const TAviVideoStream& video = aviReader_->Video();
  // A negative index is as far out of range as one past the end.
  if (Index < 0 || Index >= aviReader_->FrameCount()) return;
  // A frame that cannot be read or decoded fails the load; the image stays as it was.
  bool failed = false;
  TProgressRec progress;
  progress.Aborting = &failed;
  progress.Stop = &Aborting;
  std::vector<std::uint8_t> data;
  bool delivered = false;
  try {
    delivered = aviReader_->ReadFrame(Index, data, progress);
  } catch (...) {
    // A read the system failed: told with the file and the reason, the image as it was.
    Aborting = true;
    throw;
  }
  IOParams->AVI_FrameCount = aviReader_->FrameCount();
  IOParams->AVI_FrameDelayTime = AviFrameDelay(video);
  const std::int32_t bits = delivered ? DecodeAviFrame(video, data, *raster, *IOParams, progress) : 0;
  if (bits == 0) {
    Aborting = true;
    return;
  }
  SetAviFrameSamples(bits, *IOParams);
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
