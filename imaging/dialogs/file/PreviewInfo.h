#pragma once
// The information texts the open dialog's preview shows about a file: size and frames,
// colours, resolution, format, and the file's and the decoded image's size in memory.
// Sizes are 64-bit: files and images beyond 2 GiB are told correctly.

#include <cstdint>

#include "imaging/model/support/MsgWords.h"
#include "platform/rtl/text/CodePage.h"

class TIOParamsVals;

struct TPreviewInfoTexts {
  AnsiString PicLabel1;   // size and frames
  AnsiString PicLabel2;   // colours
  AnsiString PicLabel3;   // resolution
  AnsiString InfoLabel1;  // format
  AnsiString InfoLabel2;  // file and memory size
};

TPreviewInfoTexts RKPreviewInfoTexts(const TIOParamsVals& Params, std::int32_t FrameCount, std::int64_t FileSize,
                                     TMsgLanguage Language);

// "16777216" for 4 samples of 8 bits; 2 to the power of all bits in decimal below 32 bits,
// written as "2^N" from 32 bits on.
AnsiString RKColorCountText(std::int32_t Samples, std::int32_t Bits);
// The count of colours, the word for them and the bits per pixel: "16777216 Colors (24 bit)".
AnsiString RKColorsText(std::int32_t Samples, std::int32_t Bits, TMsgLanguage Language);
// Below 1024: the value and " bytes"; else the whole kilobytes and " Kb".
AnsiString RKByteAmountText(std::int64_t Amount);
// Frames of Height rows of Width pixels, rows padded to 32 bits: 1 bit per pixel for
// 1 sample of 1 bit, else 24.
std::int64_t RKPreviewMemory(std::int32_t Frames, std::int32_t Width, std::int32_t Height, std::int32_t Samples,
                             std::int32_t Bits);

// How a file is previewed: several frames (thumbnails that can play) or one image. An
// ".avi" file always has several; a GIF (when GIF files can be read) and a TIFF when they
// hold more than one. Frames is the count found (0 for AVI, which is not opened).
bool RKIsMultiFrameFile(const AnsiString& FileName, std::int32_t& Frames);
// The name's extension with its dot, in lower case; empty without one.
AnsiString RKLowerExtension(const AnsiString& FileName);
// Whether the format registry can read GIF files now.
bool RKGifReadable();
