// Reading only the parameters of an image file or stream, by content or by type.

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/detection/FormatDetection.h"
#include "imaging/io/dispatch/BuiltInFilters.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/model/containers/ImageFileStream.h"

void TRastekIO::ParamsFromFile(const AnsiString& FileName) {
  std::int32_t type = rkftNone;
  try {
    type = FindFileFormat(FileName, true);
  } catch (...) {
    // A file whose content cannot be read has no format; the read failed, as the reads of
    // a known format that fail.
    IOParams->FileType = rkftNone;
    IOParams->FileName = FileName;
    EndFailed();
    return;
  }
  ParamsFromFileFormat(FileName, type);
}

void TRastekIO::ParamsFromStream(TStream& Stream) {
  std::int32_t type = rkftNone;
  try {
    type = FindStreamFormat(Stream);
  } catch (...) {
    IOParams->FileType = rkftNone;
    EndFailed();
    return;
  }
  ParamsFromStreamFormat(Stream, type);
}

void TRastekIO::ParamsFromFileFormat(const AnsiString& FileName, std::int32_t FileType) {
  IOParams->FileType = FileType;
  TFinishWorkScope finish(*this);
  try {
    IOParams->ResetInfo();
    Aborting = true;
    TImageFileStream file(FileName);
    ClearAborting();
    ReadParams(file, FileType);
  } catch (...) {
    // Parameter reads answer with FileType 0 and Aborting, never with an exception.
    Aborting = true;
    IOParams->FileType = rkftNone;
  }
  if (Aborting) IOParams->FileType = rkftNone;
  IOParams->FileName = FileName;
}

void TRastekIO::ParamsFromStreamFormat(TStream& Stream, std::int32_t FileType) {
  IOParams->FileType = FileType;
  TFinishWorkScope finish(*this);
  try {
    IOParams->ResetInfo();
    ClearAborting();
    ReadParams(Stream, FileType);
  } catch (...) {
    Aborting = true;
    IOParams->FileType = rkftNone;
  }
  if (Aborting) IOParams->FileType = rkftNone;
}

void TRastekIO::ReadParams(TStream& Stream, std::int32_t FileType) {
  // Readers in preview fill only the parameters; the scratch raster makes sure that the
  // image stays as it is whatever a host's reader does.
  TRKBitmap scratch;
  bool aborting = false;
  TProgressRec progress;
  progress.Aborting = &aborting;
  RefuseUnaddressableStream(Stream);
  if (FileType >= rkftTIFF && FileType <= rkftJ2K) {
    TBuiltInRead options;
    options.Preview = true;
    options.Length = Stream.Size() - Stream.Position();
    ReadBuiltInFormat(FileType, Stream, scratch, *IOParams, progress, options);
  } else if (const PRKFileFormatInfo record = RKFileFormatGetInfo(FileType); record && record->ReadFunction) {
    record->ReadFunction(Stream, scratch, *IOParams, progress, true);
  }
  if (aborting) Aborting = true;
}
