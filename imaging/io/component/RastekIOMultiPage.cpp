// Adding the image as a page of an existing multi-image file.

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"
#include "platform/rtl/FileStream.h"

std::int32_t TRastekIO::InsertToFileTIFF(const AnsiString& FileName) {
  if (StartedAsync([this, FileName] { InsertToFileTIFF(FileName); })) return -1;
  Aborting = true;
  TFinishWorkScope finish(*this);
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return 0;
  std::unique_ptr<TRKBitmap> copy;
  TRKBitmap& page = WritableRaster(*raster, copy);
  TFileStream file(FileName, fmOpenReadWrite);
  Aborting = false;
  TFilterProgress progress(*this);
  return TIFFWriteStream(file, true, page, *IOParams, progress.Rec);
}

// GIF frames are added here once the GIF file editing is part of the library.
std::int32_t TRastekIO::InsertToFileGif(const AnsiString& FileName) {
  if (StartedAsync([this, FileName] { InsertToFileGif(FileName); })) return -1;
  EndFailed();
  return 0;
}
