#include "imaging/io/formats/tiff/TIFFJpegStrip.h"

// The JPEG codec adapter is not part of this build yet: every JPEG page is refused.
void TIFFDecodeJpeg(TStream& /*Stream*/, TStream* /*TablesStream*/, TRKBitmap& /*Dest*/, TProgressRec& Progress,
                    bool /*KeepYCbCr*/) {
  if (Progress.Aborting) *Progress.Aborting = true;
}
