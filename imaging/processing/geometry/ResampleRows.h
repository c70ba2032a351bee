#pragma once
// How the resamplers reach the rows of their sources and destinations, whatever raster
// class holds them: a source hands out rows of Channels bytes per pixel (unpacking into the
// caller's scratch when its pixels are not bytes), a sink takes finished rows.

#include <cstdint>
#include <functional>
#include <vector>

#include "imaging/model/support/ProgressRec.h"

class TRKBaseBitmap;
class TRKMask;
class TBitmap;

struct TRowSource {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Channels = 0;
  // Row y as Width x Channels bytes, valid until the next call with the same scratch.
  std::function<const std::uint8_t*(std::int32_t y, std::vector<std::uint8_t>& Scratch)> Read;
  bool Concurrent = false;
};

struct TRowSink {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Stores row y from Width x Channels bytes (the source's channel count).
  std::function<void(std::int32_t y, const std::uint8_t* Values)> Write;
  // Where row y's bytes lie, for a sink that stores them as they come, so that a resampler
  // may make them in place; empty for sinks that convert. The pointer holds until the next
  // call.
  std::function<std::uint8_t*(std::int32_t y)> Row;
  bool Concurrent = false;
};

// 24-bit rasters and 8-bit masks as they are; 1-bit rasters as 0 or 255 per pixel.
TRowSource RasterRows(TRKBaseBitmap* Raster);
TRowSource OneBitRows(TRKBaseBitmap* Raster);
TRowSource MaskRows(TRKMask* Mask);
// Rows of the raster's own channel count; RasterGreyRows takes one byte per pixel and
// writes it into all three bytes of a 24-bit raster.
TRowSink RasterSink(TRKBaseBitmap* Raster);
TRowSink RasterGreyRows(TRKBaseBitmap* Raster);
TRowSink MaskSink(TRKMask* Mask);
// The same for pf24bit and pf1bit framework bitmaps, whose rows are reached one at a time.
TRowSource BitmapRows(TBitmap* Bitmap);
TRowSource BitmapOneBitRows(TBitmap* Bitmap);
TRowSink BitmapSink(TBitmap* Bitmap);
TRowSink BitmapGreyRows(TBitmap* Bitmap);

// Calls the event, when assigned, with Trunc(Value).
void ReportProgress(const TRKProgressEvent& OnProgress, TObject* Sender, double Value);
