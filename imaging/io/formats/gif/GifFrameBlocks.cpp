/*
 * Turns one prepared frame and its parameter record into the blocks of a GIF file. The two Append
 * functions add the graphic control and the image descriptor to a byte vector, while the image
 * data go through an LZW encoder straight into a stream. Numbers are cut to 16 bits without a
 * check, so GifFrameDescribable has to pass before the sides and the position are written.
 */
#include "imaging/io/formats/gif/GifFrameBlocks.h"

#include "imaging/io/formats/LZWHooks.h"
#include "imaging/io/formats/gif/GifBlocks.h"

namespace {

constexpr std::int32_t kGifLargestNumber = 0xFFFF;
// The disposal method starts at bit 2 of the packed byte: method 2 gives 2 << 2 = 8.
constexpr std::uint8_t kDisposeToBackground = 0x08;

bool FitsGifNumber(std::int32_t value) { return value >= 0 && value <= kGifLargestNumber; }

}  // namespace

bool GifFrameDescribable(TRKBitmap& Bitmap, const TIOParamsVals& IOParams) {
  return Bitmap.PixelFormat != rknull && Bitmap.Width > 0 && Bitmap.Height > 0 && FitsGifNumber(Bitmap.Width) &&
         FitsGifNumber(Bitmap.Height) && FitsGifNumber(IOParams.GIF_XPos) && FitsGifNumber(IOParams.GIF_YPos);
}

void AppendGifGraphicControl(std::vector<std::uint8_t>& out, const TIOParamsVals& IOParams,
                             const TGifFrameSource& Frame) {
  const std::uint8_t transparency = IOParams.GIF_HasTransparentColor ? kGifTransparencyFlag : 0;
  out.insert(out.end(), {kGifExtension, kGifGraphicControlLabel, kGifGraphicControlBytes,
                         static_cast<std::uint8_t>(kDisposeToBackground | transparency)});
  AppendGifWord(out, static_cast<std::uint32_t>(IOParams.GIF_DelayTime));
  // Written even without transparency; the flag above decides whether a decoder heeds it.
  out.push_back(Frame.IndexOf(IOParams.GIF_TransparentColor));
  out.push_back(0);
}

void AppendGifImageDescriptor(std::vector<std::uint8_t>& out, const TIOParamsVals& IOParams,
                              const TGifFrameSource& Frame, std::uint8_t Packed) {
  out.push_back(kGifImage);
  AppendGifWord(out, static_cast<std::uint32_t>(IOParams.GIF_XPos));
  AppendGifWord(out, static_cast<std::uint32_t>(IOParams.GIF_YPos));
  AppendGifWord(out, static_cast<std::uint32_t>(Frame.Width()));
  AppendGifWord(out, static_cast<std::uint32_t>(Frame.Height()));
  out.push_back(static_cast<std::uint8_t>(Packed | (IOParams.GIF_Interlaced ? kGifInterlacedFlag : 0)));
}

bool WriteGifImageData(TStream& Stream, const TIOParamsVals& IOParams, const TGifFrameSource& Frame) {
  const TGIFLZWCompFunc encode = IOParams.GIF_LZWCompress ? IOParams.GIF_LZWCompress : DefGIF_LZWCOMPFUNC;
  // Checked before anything reaches the stream, which therefore stays as it was on false.
  if (!encode) return false;
  encode(Stream, Frame.Height(), Frame.Width(), IOParams.GIF_Interlaced, Frame.Indexes().data(), Frame.Depth());
  return true;
}
