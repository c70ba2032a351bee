// AVI files through the multi-image I/O component: every frame of the first video stream
// in, every image out.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/component/AbortingSave.h"
#include "imaging/io/component/FinishWorkGuard.h"
#include "imaging/io/formats/avi/AviFrame.h"
#include "imaging/io/formats/avi/AviWrite.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/model/support/ScreenValues.h"
#include "imaging/views/base/RKMultiView.h"
#include "platform/gfx/InvalidGraphic.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

// The images store grows its file once for the frames to come, but never by more than this:
// a file may hold many tiny chunks of a large frame size.
constexpr std::uint64_t kMaxReservedBytes = 256ull << 20;

std::int32_t FramesToReserve(const TRKBitmap& Frame, std::int32_t Remaining) {
  const std::uint64_t frameBytes = static_cast<std::uint64_t>(Frame.Width) * static_cast<std::uint64_t>(Frame.Height) *
                                   static_cast<std::uint64_t>(std::max(RKBitCountOf(Frame.PixelFormat), 1)) / 8;
  if (frameBytes == 0) return 0;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(Remaining, 0)),
                                                          kMaxReservedBytes / frameBytes));
}

// One JPEG image; empty when the encoder fails.
std::vector<std::uint8_t> MotionJpegFrame(TRKBitmap& Frame, std::int32_t Quality) {
  TMemoryStream stream;
  TIOParamsVals params(nullptr);
  params.JPEG_Quality = std::clamp(Quality, 1, 100);
  bool failed = false;
  TProgressRec progress;
  progress.Aborting = &failed;
  WriteJPegStream(stream, Frame, params, progress);
  if (failed) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(stream.Memory());
  return std::vector<std::uint8_t>(bytes, bytes + stream.Size());
}

}  // namespace

void TRastekMIO::LoadFromFileAVI(const AnsiString& FileName) {
  Aborting = false;
  TFinishWorkGuard finish([this] { DoFinishWork(); });
  if (!view_) return;
  try {
    LoadAviFrames(FileName);
  } catch (...) {
    // A file that does not open or a read the system failed is told with the path and the
    // reason after the finish-work step, as the other loads; the frames read before stay.
    Aborting = true;
    Update();
    throw;
  }
}

void TRastekMIO::LoadAviFrames(const AnsiString& FileName) {
  TImageFileStream file(FileName);
  TAviReader reader;
  TProgressRec progress;
  progress.Aborting = &Aborting;
  if (!reader.Open(file, progress)) {
    Aborting = true;
    return;
  }
  const TAviVideoStream& video = reader.Video();
  const std::int32_t count = reader.FrameCount();
  const std::int32_t delay = AviFrameDelay(video);
  std::int32_t index = std::max(view_->SelectedImage(), 0);
  std::vector<std::uint8_t> data;
  TIOParamsVals decoded(nullptr);
  for (std::int32_t i = 0; i < count; ++i, ++index) {
    TRKBitmap frame;
    const std::int32_t bits = reader.ReadFrame(i, data, progress) ? DecodeAviFrame(video, data, frame, decoded, progress) : 0;
    if (bits == 0) {
      Aborting = true;
      break;
    }
    view_->InsertImageEx(index);
    view_->SetRKBitmapEx(index, &frame);
    if (i == 0)
      view_->PrepareSpaceFor(frame.Width, frame.Height, RKBitCountOf(frame.PixelFormat),
                             FramesToReserve(frame, count - 1));
    view_->SetImageDelayTime(index, delay);
    TIOParamsVals spare(nullptr);
    TIOParamsVals* params = GetParams(index);
    if (!params) params = &spare;
    params->GIF_DelayTime = delay;
    SetAviFrameSamples(bits, *params);
    params->GIF_ImageIndex = index;
    params->TIFF_ImageIndex = index;
    params->DpiX = gSystemDPIX;
    params->DpiY = gSystemDPIY;
    params->Width = frame.Width;
    params->Height = frame.Height;
    params->FileName = FileName;
    params->FileType = 0;
    params->ColorMap.reset();
    params->ColorMapCount = 0;
    params->JPEG_WarningCount = decoded.JPEG_WarningCount;
    params->JPEG_WarningCode = decoded.JPEG_WarningCode;
    Progress(i, count);
    if (Aborting) break;
  }
  Update();
}

void TRastekMIO::SaveToFileAVI(const AnsiString& FileName) {
  Aborting = false;
  TFinishWorkGuard finish([this] { DoFinishWork(); });
  if (!view_ || view_->GetImageCount() == 0) return;
  // Chosen before the file is made, so that a cancelled choice leaves no file behind.
  TAviSaveOptions options;
  bool cancel = false;
  if (OnAviSaveOptions) OnAviSaveOptions(this, options, cancel);
  if (cancel) return;
  std::unique_ptr<TSafeFileStream> file;
  try {
    file = std::make_unique<TSafeFileStream>(FileName);
  } catch (const EFCreateError& error) {
    Aborting = true;
    // The stream's message names the file and the system's reason.
    throw EInvalidGraphic(std::string("unable to create AVI file: ") + error.what());
  }
  // A stream cut short leaves the old file as it was.
  CommitUnlessAborting(*file, Aborting, [&] {
    const std::int32_t count = view_->GetImageCount();
    // All frames have the size of image 0: an image of another size is replaced by the last
    // one that had it. Pictures are compared once loaded.
    TRKBitmap frame;
    view_->CopyToRKBitmap(0, &frame);
    const std::int32_t width = frame.Width;
    const std::int32_t height = frame.Height;
    TAviWriteFormat format;
    format.Width = width;
    format.Height = height;
    format.MotionJpeg = options.Compression == aviMotionJpeg;
    AviRateOfDelay(view_->GetImageDelayTime(0), format.Rate, format.Scale);
    TAviWriter writer;
    if (!writer.Begin(*file, format)) Aborting = true;
    for (std::int32_t i = 0; i < count && !Aborting; ++i) {
      TRKBitmap picture;
      view_->CopyToRKBitmap(i, &picture);
      if (picture.Width <= 0 || picture.Height <= 0) {
        Aborting = true;
        break;
      }
      if (picture.Width == width && picture.Height == height) frame.Assign(&picture);
      if (frame.PixelFormat != rk24RGB) frame.SetPixelFormat(rk24RGB);
      const std::vector<std::uint8_t> data =
          format.MotionJpeg ? MotionJpegFrame(frame, options.JpegQuality) : AviUncompressedFrame(frame);
      if (data.empty() || !writer.AddFrame(data)) Aborting = true;
      Progress(i, count);
    }
    if (!Aborting && !writer.Finish()) Aborting = true;
  });
}
