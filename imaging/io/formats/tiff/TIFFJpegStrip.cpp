#include "imaging/io/formats/tiff/TIFFJpegStrip.h"

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/metadata/IOParamsVals.h"

void TIFFDecodeJpeg(TStream& Stream, TStream* TablesStream, TRKBitmap& Dest, TProgressRec& Progress, bool KeepYCbCr) {
  TIOParamsVals strip(nullptr);
  strip.JPEG_Scale = ioJPEG_FULLSIZE;
  ReadJPegStream(Stream, TablesStream, Dest, strip, Progress, false, KeepYCbCr);
}
