// Adding the image as a page of an existing multi-image file.

#include <algorithm>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/gif/GifEdit.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

std::int32_t TRastekIO::InsertToFileTIFF(const AnsiString& FileName) {
  if (StartedAsync([this, FileName] { InsertToFileTIFF(FileName); })) return -1;
  Aborting = true;
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return 0;
  std::unique_ptr<TRKBitmap> copy;
  TRKBitmap& page = WritableRaster(*raster, copy);
  // The page is added to a copy, which replaces the file only when whole.
  TImageFileStream source(FileName);
  TSafeFileStream file(FileName);
  std::int32_t pages = 0;
  CommitFileFrame(file, [&](TProgressRec& Progress) {
    file.CopyFrom(source, 0);
    file.SetPosition(0);
    pages = TIFFWriteStream(file, true, page, *IOParams, Progress);
    if (pages == 0) *Progress.Aborting = true;
  });
  return Aborting ? 0 : pages;
}

std::int32_t TRastekIO::InsertToFileGif(const AnsiString& FileName) {
  if (StartedAsync([this, FileName] { InsertToFileGif(FileName); })) return -1;
  ClearAborting();
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return 0;
  std::unique_ptr<TRKBitmap> copy;
  TRKBitmap& frame = WritableRaster(*raster, copy);
  // The logical screen grows to hold the new frame where it is placed.
  IOParams->GIF_ScreenWidth = std::max(IOParams->GIF_ScreenWidth, frame.Width + IOParams->GIF_XPos);
  IOParams->GIF_ScreenHeight = std::max(IOParams->GIF_ScreenHeight, frame.Height + IOParams->GIF_YPos);
  std::int32_t frames = 0;
  try {
    TFilterProgress progress(*this);
    frames = _InsertGifImLooping(FileName, frame, *IOParams, progress.Rec, IOParams->GIF_ScreenWidth,
                                 IOParams->GIF_ScreenHeight);
  } catch (...) {
    // A file that could not be read or rewritten is a failed insertion for callers that
    // look at Aborting after catching.
    Aborting = true;
    throw;
  }
  // No frames afterwards means nothing was inserted: the file is no GIF.
  if (frames == 0) Aborting = true;
  return frames;
}
