/*
 * Inserts a new frame into an existing GIF at the position GIF_ImageIndex. The stream version
 * reads the old bytes, builds the edited copy in memory in one walk over the blocks, and
 * overwrites the stream only once that copy is complete. The file versions run it on a memory
 * stream and save the result when it reports frames; the looping one first passes the edited bytes
 * through GifAnimatedCopy.
 */
#include <functional>
#include <optional>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/gif/GifBlocks.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "imaging/io/formats/gif/GifEditCopy.h"
#include "imaging/io/formats/gif/GifFrameBlocks.h"
#include "imaging/io/formats/gif/GifProgress.h"
#include "imaging/model/containers/SafeStreamWrite.h"

namespace {

// The new frame: graphic control, descriptor with its local table, image data. False when
// no encoder is installed.
bool AppendFrame(std::vector<std::uint8_t>& copy, const TIOParamsVals& IOParams, const TGifFrameSource& frame) {
  AppendGifGraphicControl(copy, IOParams, frame);
  // The frame brings its own table, so the global one need not change. The size bits hold the
  // depth less one: 7 stands for 2^(7+1) = 256 entries.
  AppendGifImageDescriptor(copy, IOParams, frame, static_cast<std::uint8_t>(kGifTableFlag | (frame.Depth() - 1)));
  const std::vector<std::uint8_t> table = frame.TableBytes();
  copy.insert(copy.end(), table.begin(), table.end());
  TMemoryStream data;
  // By now the control, descriptor and table are already in the copy, so a caller that gets false
  // must discard it.
  if (!WriteGifImageData(data, IOParams, frame)) return false;
  const auto* bytes = static_cast<const std::uint8_t*>(data.Memory());
  copy.insert(copy.end(), bytes, bytes + data.Size());
  return true;
}

// The edited file, or nothing when the insertion failed.
std::optional<std::vector<std::uint8_t>> InsertedCopy(std::span<const std::uint8_t> data, const TGifFrameSource& frame,
                                                      const TIOParamsVals& IOParams, TProgressRec& Progress,
                                                      bool& aborting, std::int32_t& frames) {
  const TGifScreen screen = GifScreenOf(data);
  std::vector<std::uint8_t> copy = EditedGifStart(data, screen);
  const std::int32_t wanted = IOParams.GIF_ImageIndex;
  // Counting the new frame moves i past the wanted position, so it is written once.
  std::int32_t i = 0;
  const auto insertHere = [&] {
    if (!AppendFrame(copy, IOParams, frame)) return false;
    ++i;
    return true;
  };
  // i counts the frames in the copy, old and new. With wanted = 1 and two old frames, the first
  // image raises i to 1, the new frame follows at once and makes it 2, and the second old image
  // ends at 3. A wanted position beyond the last frame never matches, and the old frames are
  // copied alone.
  for (std::size_t at = screen.End;;) {
    const TGifBlock block = GifBlockAt(data, at);
    // The walk ends well only at a trailer; a block cut short gives up the whole copy.
    if (!block.Complete) return std::nullopt;
    at = block.End;
    switch (block.Kind) {
      case TGifBlock::TKind::Extension:
        // The new frame goes before this extension, not after it, because a graphic control
        // applies to the image that follows it.
        if (block.Label == kGifGraphicControlLabel && i == wanted && !insertHere()) return std::nullopt;
        AppendGifBytes(copy, data, block.Start, block.End);
        break;
      case TGifBlock::TKind::Image:
        // A first frame without a graphic control extension still gets the new frame before it.
        if (i == wanted && !insertHere()) return std::nullopt;
        AppendGifBytes(copy, data, block.Start, block.End);
        ++i;
        if (i == wanted) {
          ReportGifProgress(Progress, 70);
          if (aborting || !insertHere()) return std::nullopt;
        }
        break;
      case TGifBlock::TKind::Trailer:
        // Reached with a match only when no image came before and wanted is 0: the new frame
        // becomes the only one.
        if (i == wanted && !insertHere()) return std::nullopt;
        // Bytes behind the old trailer are not carried over.
        copy.push_back(kGifTrailer);
        frames = i;
        return copy;
      case TGifBlock::TKind::Stray: break;
    }
  }
}

}  // namespace

std::int32_t _InsertGifImStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  ReportGifProgress(Progress, 0);
  if (aborting) return 0;
  const std::int32_t start = Stream.Position();
  const std::vector<std::uint8_t> bytes = RestOfStream(Stream, TProgressRec());
  // Back to the start, both for the early returns below and because the copy is written over the
  // old bytes.
  Stream.SetPosition(start);
  if (!IsGifSignature(bytes)) return 0;
  if (!GifFrameDescribable(Bitmap, IOParams)) {
    aborting = true;
    return 0;
  }
  const TGifFrameSource frame(Bitmap, IOParams.BitsPerSample, TGifOneBitFallback::EightBits);
  ReportGifProgress(Progress, 30);
  if (aborting) return 0;
  std::int32_t frames = 0;
  const auto copy = InsertedCopy(bytes, frame, IOParams, Progress, aborting, frames);
  if (!copy) {
    aborting = true;
    return 0;
  }
  SafeStreamWrite(Stream, aborting, copy->data(), static_cast<std::int32_t>(copy->size()));
  // Dropped stray bytes can leave the copy shorter than the old data, whose tail must not remain:
  // start 100 and 900 bytes give a size of 1100 - 100 = 1000.
  Stream.SetSize(start + static_cast<std::int32_t>(copy->size()));
  if (aborting) return 0;
  ReportGifProgress(Progress, 100);
  return frames;
}

namespace {

// The file is edited in memory and written back only whole, so that a failed insertion
// leaves it as it was; Finish turns the edited bytes into those written.
std::int32_t InsertIntoFile(const std::string& FileName, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                            TProgressRec& Progress,
                            const std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t>)>& Finish) {
  TMemoryStream file;
  const std::vector<std::uint8_t> bytes = ReadWholeFile(FileName);
  file.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  file.SetPosition(0);
  const std::int32_t frames = _InsertGifImStream(file, Bitmap, IOParams, Progress);
  // With 0 frames the file is never opened for writing. Finish runs before the save begins, so an
  // exception from it also leaves the file alone.
  if (frames > 0) {
    file.SetPosition(0);
    SaveWholeFile(FileName, Finish(RestOfStream(file, TProgressRec())));
  }
  return frames;
}

}  // namespace

std::int32_t _InsertGifIm(const std::string& FileName, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                          TProgressRec& Progress) {
  return InsertIntoFile(FileName, Bitmap, IOParams, Progress, [](std::vector<std::uint8_t> edited) { return edited; });
}

std::int32_t _InsertGifImLooping(const std::string& FileName, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                                 TProgressRec& Progress, std::int32_t ScreenWidth, std::int32_t ScreenHeight) {
  return InsertIntoFile(FileName, Bitmap, IOParams, Progress, [=](const std::vector<std::uint8_t>& edited) {
    return GifAnimatedCopy(edited, 0, ScreenWidth, ScreenHeight);
  });
}
