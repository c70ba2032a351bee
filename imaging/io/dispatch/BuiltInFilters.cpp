/*
 * Routes a format number to the matching reader or writer and evens out their differences. Reading
 * gathers the mask and the page count into one result, and JPEG gets an extra step for its
 * metadata on both ways. Failure for an unknown type is not returned but signalled through the
 * abort flag of the progress record, so callers have to look there. Exceptions of the filters pass
 * through.
 */
#include "imaging/io/dispatch/BuiltInFilters.h"

#include <vector>

#include "imaging/io/codecs/jpeg/JpegFilter.h"
#include "imaging/io/codecs/jpeg2000/J2KFilter.h"
#include "imaging/io/codecs/png/PngCodec.h"
#include "imaging/io/dispatch/JpegMetadata.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/bmp/BmpFilter.h"
#include "imaging/io/formats/gif/GifFilter.h"
#include "imaging/io/formats/ico/IcoFilter.h"
#include "imaging/io/formats/pcx/PcxFilter.h"
#include "imaging/io/formats/pnm/PnmFilter.h"
#include "imaging/io/formats/tga/TgaFilter.h"
#include "imaging/io/formats/tiff/TIFFRead.h"
#include "imaging/io/formats/tiff/TIFFWrite.h"

namespace {

void Fail(TProgressRec& Progress) {
  // The flag belongs to the caller and is reached through a pointer; when there is none, the
  // failure leaves no trace here.
  if (Progress.Aborting) *Progress.Aborting = true;
}

// Readers hand over masks as raw pointers they created.
std::unique_ptr<TRKMask> Owned(TRKMask* Mask) { return std::unique_ptr<TRKMask>(Mask); }

// The raster's alpha channel as a mask, or none.
std::unique_ptr<TRKMask> AlphaMask(TRKBitmap& Bitmap) {
  if (!Bitmap.GetHasAlphaChannel()) return nullptr;
  auto mask = std::make_unique<TRKMask>();
  Bitmap.GetAlphaChannel()->CopyToTRKMask(mask.get());
  return mask;
}

// The leading entries of ICO_Sizes with a width.
void WriteIcon(TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams, TProgressRec& Progress) {
  std::size_t count = 0;
  while (count < IOParams.ICO_Sizes.size() && IOParams.ICO_Sizes[count].Width >= 1) ++count;
  // Sizes and depths are cut to the same count, so that entry n of one goes with entry n of the
  // other. Counting stops at the first width below 1: widths 32, 16, 0, 48 write two icons, and
  // the 48 is not reached.
  const std::vector<TIOICOSize> sizes(IOParams.ICO_Sizes.begin(), IOParams.ICO_Sizes.begin() + count);
  const std::vector<std::int32_t> bits(IOParams.ICO_BitCount.begin(), IOParams.ICO_BitCount.begin() + count);
  ICOWriteStream(Stream, Bitmap, IOParams, Progress, sizes, bits);
}

}  // namespace

// This list mirrors the cases of ReadBuiltInFormat, so a new reader has to be added in both
// places.
bool HasBuiltInReader(std::int32_t FileType) {
  switch (FileType) {
    case rkftTIFF: case rkftGIF: case rkftJPEG: case rkftPCX: case rkftBMP: case rkftICO: case rkftCUR:
    case rkftPNG: case rkftTGA: case rkftPXM: case rkftJP2: case rkftJ2K:
      return true;
    default:
      return false;
  }
}

bool HasBuiltInWriter(std::int32_t FileType) {
  // Cursors are the one type that can be read but not written; the other readable types each have
  // a case in WriteBuiltInFormat.
  return FileType != rkftCUR && HasBuiltInReader(FileType);
}

TBuiltInReadResult ReadBuiltInFormat(std::int32_t FileType, TStream& Stream, TRKBitmap& Bitmap,
                                     TIOParamsVals& IOParams, TProgressRec& Progress, const TBuiltInRead& Options) {
  TBuiltInReadResult result;
  // Declared outside the try block so that the handler can still reach a mask the reader had
  // already made.
  TRKMask* mask = nullptr;
  const bool preview = Options.Preview;
  try {
    switch (FileType) {
      case rkftTIFF:
        // Only the TIFF and GIF readers receive the page count; for the other formats it stays 0.
        TIFFReadStream(&Bitmap, Stream, result.PageCount, &IOParams, Progress, preview, mask, true, preview);
        break;
      case rkftGIF:
        ReadGifStream(Stream, Bitmap, result.PageCount, IOParams, Progress, preview, mask, preview);
        break;
      case rkftJPEG:
        ReadJPegStream(Stream, nullptr, Bitmap, IOParams, Progress, preview, false);
        // This must follow the reader, since it takes the IPTC and EXIF blocks from the marker
        // list in IOParams. It may also replace a resolution of 1 x 1 with the one EXIF gives.
        ReadJpegMetadata(IOParams);
        break;
      case rkftPCX:
        ReadPcxStream(Stream, Bitmap, IOParams, Options.Length, Progress, preview);
        break;
      case rkftBMP:
        BMPReadStream(Stream, Bitmap, Options.Length, IOParams, Progress, preview);
        break;
      case rkftICO:
        ICOReadStream(Stream, Bitmap, IOParams, preview, Progress, mask, preview);
        break;
      case rkftCUR:
        CURReadStream(Stream, Bitmap, IOParams, preview, Progress, mask, preview);
        break;
      case rkftPNG:
        ReadPNGStream(Stream, Bitmap, IOParams, Progress, preview, mask, preview);
        break;
      case rkftTGA:
        ReadTGAStream(Stream, Bitmap, IOParams, Progress, preview, mask, preview);
        break;
      case rkftPXM:
        PXMReadStream(Stream, Bitmap, IOParams, Progress, preview);
        break;
      case rkftJP2:
      case rkftJ2K:
        J2KReadStream(Stream, Bitmap, IOParams, Progress, preview);
        break;
      default:
        // The caller still gets a result, with no mask and a page count of 0, so only the abort
        // flag tells this from a successful read.
        Fail(Progress);
        break;
    }
  } catch (...) {
    // A reader that raises after it made the mask hands it to nobody.
    delete mask;
    throw;
  }
  // Ownership passes to the result only after the reader has returned normally. The handler above
  // rethrows, so a mask it deleted never gets here.
  result.Mask = Owned(mask);
  return result;
}

void WriteBuiltInFormat(std::int32_t FileType, TStream& Stream, TRKBitmap& Bitmap, TIOParamsVals& IOParams,
                        TProgressRec& Progress) {
  switch (FileType) {
    case rkftTIFF:
      TIFFWriteStream(Stream, false, Bitmap, IOParams, Progress);
      break;
    case rkftGIF:
      WriteGifStream(Stream, Bitmap, IOParams, Progress);
      break;
    case rkftJPEG:
      // The list has to be in the markers before the writer runs. An IPTC block over 65533 bytes
      // does not fit one marker together with its length field; it is left out, and the marker
      // list stays as it was.
      WriteIPTCIntoMarkers(IOParams);
      WriteJPegStream(Stream, Bitmap, IOParams, Progress);
      break;
    case rkftPCX:
      WritePcxStream(Stream, Bitmap, IOParams, Progress);
      break;
    case rkftBMP:
      BMPWriteStream(Stream, Bitmap, IOParams, Progress);
      break;
    case rkftICO:
      WriteIcon(Stream, Bitmap, IOParams, Progress);
      break;
    case rkftPNG:
      // The temporary mask lives until the end of this statement, which covers the whole write.
      // Without an alpha channel the writer is given a null pointer.
      WritePNGStream(Stream, Bitmap, IOParams, Progress, AlphaMask(Bitmap).get());
      break;
    case rkftTGA:
      WriteTGAStream(Stream, Bitmap, IOParams, Progress, AlphaMask(Bitmap).get());
      break;
    case rkftPXM:
      PXMWriteStream(Stream, Bitmap, IOParams, Progress);
      break;
    case rkftJP2:
      // Both JPEG 2000 types share one writer, and the last argument picks the JP2 file format or
      // the bare code stream.
      J2KWriteStream(Stream, Bitmap, IOParams, Progress, kJ2KFormatJP2);
      break;
    case rkftJ2K:
      J2KWriteStream(Stream, Bitmap, IOParams, Progress, kJ2KFormatCodeStream);
      break;
    default:
      Fail(Progress);
      break;
  }
}
