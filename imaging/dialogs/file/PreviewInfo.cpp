/*
 * Turns the facts read from an image file into short display texts, and decides whether a file is
 * previewed as several frames. RKPreviewInfoTexts composes its lines from the colour, byte amount
 * and memory helpers above it. RKIsMultiFrameFile stands apart: it goes by the extension first and
 * then counts the frames in the file.
 */
#include "imaging/dialogs/file/PreviewInfo.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>

#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/formats/gif/GifPages.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/metadata/IOParamsVals.h"

// Three samples of 8 bits give 16777216, and three of 16 give "2^48". Four samples of 8 bits count
// as 24-bit colour, a case that must come before the test for 32, while RKColorsText still adds
// "(32 bit)". A negative total is raised to 0 and gives 1.
AnsiString RKColorCountText(std::int32_t Samples, std::int32_t Bits) {
  const std::int64_t total = static_cast<std::int64_t>(Samples) * Bits;
  if (Samples == 4 && Bits == 8) return "16777216";
  if (total >= 32) return "2^" + std::to_string(total);
  return std::to_string(std::uint64_t{1} << std::max<std::int64_t>(total, 0));
}

AnsiString RKColorsText(std::int32_t Samples, std::int32_t Bits, TMsgLanguage Language) {
  const std::int64_t total = static_cast<std::int64_t>(Samples) * Bits;
  return RKColorCountText(Samples, Bits) + " " + rkmsg(RKMSG_COLORS, Language) + " (" + std::to_string(total) + " bit)";
}

// The division drops the remainder: 1023 shows as "1023 bytes", 2047 as "1 Kb".
AnsiString RKByteAmountText(std::int64_t Amount) {
  if (Amount >= 1024) return std::to_string(Amount / 1024) + " Kb";
  return std::to_string(Amount) + " bytes";
}

std::int64_t RKPreviewMemory(std::int32_t Frames, std::int32_t Width, std::int32_t Height, std::int32_t Samples,
                             std::int32_t Bits) {
  // Anything but one sample of one bit is reckoned at 24 bits, 8-bit grey included.
  const std::int64_t bitsPerPixel = Samples == 1 && Bits == 1 ? 1 : 24;
  // Rows are rounded up to whole groups of 4 bytes: 101 pixels at 24 bits need 303 bytes and take
  // 304.
  const std::int64_t rowBytes = (static_cast<std::int64_t>(Width) * bitsPerPixel + 31) / 32 * 4;
  return static_cast<std::int64_t>(Frames) * Height * rowBytes;
}

TPreviewInfoTexts RKPreviewInfoTexts(const TIOParamsVals& Params, std::int32_t FrameCount, std::int64_t FileSize,
                                     TMsgLanguage Language) {
  // A JPEG decoded at a smaller scale is told by the size it has in the file.
  const bool jpeg = Params.FileType == rkftJPEG;
  const std::int32_t width = jpeg ? Params.OriginalWidth : Params.Width;
  const std::int32_t height = jpeg ? Params.OriginalHeight : Params.Height;
  TPreviewInfoTexts texts;
  texts.PicLabel1 = std::to_string(width) + " x " + std::to_string(height) + " pixel";
  if (FrameCount > 1) texts.PicLabel1 += " , " + std::to_string(FrameCount) + " frames";
  texts.PicLabel3 = std::to_string(Params.DpiX) + " x " + std::to_string(Params.DpiY) + " dpi";
  texts.PicLabel2 = RKColorsText(Params.SamplesPerPixel, Params.BitsPerSample, Language);
  // FrameCount multiplies the memory, so a single image must pass 1; 0 would show "0 bytes".
  texts.InfoLabel2 = "File: " + RKByteAmountText(FileSize) + "   Mem: " +
                     RKByteAmountText(RKPreviewMemory(FrameCount, width, height, Params.SamplesPerPixel, Params.BitsPerSample));
  texts.InfoLabel1 = Params.GetFileTypeStr();
  return texts;
}

AnsiString RKLowerExtension(const AnsiString& FileName) {
  std::string ext = std::filesystem::path(FileName).extension().string();
  // The unsigned parameter matters, since tolower is undefined for negative character values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

bool RKGifReadable() {
  const PRKFileFormatInfo gif = RKFileFormatGetInfo(rkftGIF);
  // A registered GIF format without a reader counts as unreadable.
  return gif && gif->ReadFunction;
}

bool RKIsMultiFrameFile(const AnsiString& FileName, std::int32_t& Frames) {
  Frames = 0;
  const std::string ext = RKLowerExtension(FileName);
  // Frames stays 0 here, so a true result does not promise a known count.
  if (ext == ".avi") return true;
  if (ext == ".gif") {
    if (!RKGifReadable()) return false;
    Frames = EnumGifIm(FileName);
  } else if (ext == ".tif" || ext == ".tiff") {
    Frames = EnumTIFFIm(FileName);
  } else {
    return false;
  }
  // A file with a single frame yields false, though Frames then holds 1.
  return Frames > 1;
}
