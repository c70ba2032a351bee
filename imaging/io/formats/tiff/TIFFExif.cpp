/*
 * Runs the TIFF reader twice over the structure inside an EXIF block: the first pass supplies the
 * fields, the second, with the page index set to 1, decodes the thumbnail.
 */
#include "imaging/io/formats/tiff/TIFFExif.h"

#include <cstring>

#include "imaging/io/formats/tiff/TIFFRead.h"

namespace {

constexpr char kExifMark[] = "Exif";
constexpr std::int32_t kExifHeaderBytes = 6;

// The abort flag lives only for this call, so a failed read goes unreported and the caller carries
// on.
void ReadPage(TIOParamsVals& params, TStream& stream, TRKBitmap& thumbnail) {
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  TRKMask* alpha = nullptr;
  std::int32_t pages = 0;
  stream.SetPosition(0);
  TIFFReadStream(&thumbnail, stream, pages, &params, progress, false, alpha, true, true);
}

}  // namespace

bool LoadEXIFFromStandardBuffer(const void* Buffer, std::int32_t BufferLength, TIOParamsVals& IOParams) {
  // The mark and its zero byte are compared inside the block, never past its end.
  if (Buffer == nullptr || BufferLength < kExifHeaderBytes || std::memcmp(Buffer, kExifMark, sizeof kExifMark) != 0)
    return false;
  TIOParamsVals found(IOParams.OwnerIO);
  TMemoryStream block;
  // The stream starts at the TIFF header, without the six bytes before it.
  block.WriteBuffer(static_cast<const std::uint8_t*>(Buffer) + kExifHeaderBytes, BufferLength - kExifHeaderBytes);
  if (!IOParams.EXIF_Thumbnail) IOParams.EXIF_Thumbnail = std::make_unique<TRKBitmap>();

  ReadPage(found, block, *IOParams.EXIF_Thumbnail);
  IOParams.EXIF_Present = true;
  // Copied before the second pass, which reads into the same record.
  static_cast<TIOEXIFFields&>(IOParams) = static_cast<const TIOEXIFFields&>(found);
  IOParams.EXIF_ImageDescription = found.TIFF_ImageDescription;

  found.TIFF_ImageIndex = 1;
  ReadPage(found, block, *IOParams.EXIF_Thumbnail);
  return true;
}
