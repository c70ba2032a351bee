/*
 * Writes one raster as a single-image GIF. WriteGifStream collects the signature, screen
 * descriptor, colour table, graphic control and image descriptor in one buffer, sends it, lets
 * WriteGifImageData send the pixels, and closes with the comments and the trailer. The steps share
 * one abort flag, tested between them, so that a stop or a failed write ends the work early.
 * WriteGif runs the same path into a safe file and commits it only if the flag stayed clear.
 */
#include <vector>

#include "imaging/io/formats/FilterSupport.h"
#include "imaging/io/formats/gif/GifBlocks.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/gif/GifFrameBlocks.h"
#include "imaging/io/formats/gif/GifProgress.h"
#include "imaging/model/containers/SafeStreamWrite.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"

namespace {

constexpr std::size_t kSignatureBytes = 6;
constexpr const char* kDefaultVersion = "GIF89a";
constexpr std::size_t kLongestSubBlock = 255;

// One sub-block per line; a line longer than a sub-block goes on in the next ones, and an
// empty line, which would end the extension, is left out.
std::vector<std::uint8_t> CommentExtension(const TStringList& comments) {
  std::vector<std::uint8_t> out{kGifExtension, kGifCommentLabel};
  for (std::int32_t i = 0; i < comments.Count(); ++i) {
    const AnsiString& line = comments.Strings(i);
    for (std::size_t at = 0; at < line.size(); at += kLongestSubBlock) {
      // A line of 600 bytes becomes sub-blocks of 255, 255 and 90 bytes, since the length has to
      // fit the single byte in front.
      const std::size_t length = std::min(kLongestSubBlock, line.size() - at);
      out.push_back(static_cast<std::uint8_t>(length));
      out.insert(out.end(), line.begin() + static_cast<std::ptrdiff_t>(at),
                 line.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
  }
  // The zero length ends the extension; without comments the extension is still written, holding
  // nothing else.
  out.push_back(0);
  return out;
}

}  // namespace

void WriteGifStream(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  bool localAbort = false;
  bool& aborting = AbortFlag(Progress, localAbort);
  ReportGifProgress(Progress, 0);
  if (aborting) return;
  if (!GifFrameDescribable(Bitmap, IOParams)) {
    aborting = true;
    return;
  }
  const TGifFrameSource frame(Bitmap, IOParams.BitsPerSample, TGifOneBitFallback::Threshold);
  ReportGifProgress(Progress, 30);
  if (aborting) return;
  const std::int32_t depth = frame.Depth();
  const AnsiString& version = IOParams.GIF_Version;
  std::vector<std::uint8_t> head;
  // A longer version is cut to six bytes and a shorter one gives way to the default, so the fields
  // after it keep their offsets.
  if (version.size() >= kSignatureBytes)
    head.assign(version.begin(), version.begin() + kSignatureBytes);
  else
    head.assign(kDefaultVersion, kDefaultVersion + kSignatureBytes);
  AppendGifWord(head, static_cast<std::uint32_t>(frame.Width()));
  AppendGifWord(head, static_cast<std::uint32_t>(frame.Height()));
  // Both size fields hold the depth less one: at depth 8 they are 7, which announces a table of 2
  // << 7 = 256 colours.
  head.push_back(static_cast<std::uint8_t>(kGifTableFlag | (depth - 1) << 4 | (depth - 1)));
  head.push_back(frame.IndexOf(IOParams.GIF_Background));
  head.push_back(0);
  const std::vector<std::uint8_t> table = frame.TableBytes();
  head.insert(head.end(), table.begin(), table.end());
  AppendGifGraphicControl(head, IOParams, frame);
  AppendGifImageDescriptor(head, IOParams, frame, 0);
  SafeStreamWrite(Stream, aborting, head.data(), static_cast<std::int32_t>(head.size()));
  ReportGifProgress(Progress, 70);
  if (aborting) return;
  if (!WriteGifImageData(Stream, IOParams, frame)) {
    aborting = true;
    return;
  }
  std::vector<std::uint8_t> tail = CommentExtension(IOParams.GIF_Comments);
  tail.push_back(kGifTrailer);
  SafeStreamWrite(Stream, aborting, tail.data(), static_cast<std::int32_t>(tail.size()));
  if (!aborting) ReportGifProgress(Progress, 100);
}

void WriteGif(const std::string& FileName, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  TSafeFileStream file(FileName);
  // The writer's verdict is needed also when the caller handed no flag.
  bool localAbort = false;
  TProgressRec progress = Progress;
  // Only the copy gets the local flag; a flag the caller did hand in is still the one that is set.
  if (!progress.Aborting) progress.Aborting = &localAbort;
  WriteGifStream(file, Bitmap, IOParams, progress);
  file.CommitIf(!*progress.Aborting);
}
