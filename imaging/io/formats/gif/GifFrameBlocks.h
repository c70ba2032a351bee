#pragma once
// The blocks that carry one frame written from a parameter record: the graphic control
// extension, the image descriptor and the image data. The writer and the frame insertion
// both write them.

#include <cstdint>
#include <vector>

#include "imaging/io/formats/gif/GifFrameSource.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "platform/rtl/objects/Streams.h"

inline void AppendGifWord(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// A frame a GIF can describe: pixels, sides up to 65535, a position of 0 to 65535.
bool GifFrameDescribable(TRKBitmap& Bitmap, const TIOParamsVals& IOParams);

// Disposal "restore to background", transparency from GIF_HasTransparentColor with the
// entry of GIF_TransparentColor, the delay GIF_DelayTime.
void AppendGifGraphicControl(std::vector<std::uint8_t>& out, const TIOParamsVals& IOParams,
                             const TGifFrameSource& Frame);
// At GIF_XPos, GIF_YPos; Packed gets the interlace flag from GIF_Interlaced.
void AppendGifImageDescriptor(std::vector<std::uint8_t>& out, const TIOParamsVals& IOParams,
                              const TGifFrameSource& Frame, std::uint8_t Packed);

// The image data through the record's encoder, else the host's; false when there is none.
bool WriteGifImageData(TStream& Stream, const TIOParamsVals& IOParams, const TGifFrameSource& Frame);
