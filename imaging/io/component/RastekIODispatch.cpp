// Loading and saving by file name, type number and content: the built-in formats go to their
// per-format methods, everything else to the functions a host registered.

#include <functional>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/detection/FormatDetection.h"
#include "imaging/io/dispatch/ExtensionChains.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/model/containers/ImageFileStream.h"

namespace {

// A registered record a fallback may use: one of a host's, never a built-in description,
// whose functions would report success without reading or writing a byte.
PRKFileFormatInfo HostRecord(PRKFileFormatInfo Info) {
  return Info && !RKFileFormatIsPlaceholder(*Info) ? Info : nullptr;
}

PRKFileFormatInfo HostRecordOfName(const AnsiString& FileName) {
  const AnsiString extension = LowerFileExtension(FileName);
  return HostRecord(extension.empty() ? nullptr : RKFileFormatGetInfo2(extension.substr(1)));
}

// The reader a host registered for the type, after the record's per-file information is
// cleared as a load by type does first; null when there is none.
TRKReadImageStream HostReaderOfType(TIOParamsVals& IOParams, std::int32_t FileType) {
  IOParams.ResetInfo();
  IOParams.FileName.clear();
  IOParams.FileType = rkftNone;
  const PRKFileFormatInfo record = HostRecord(RKFileFormatGetInfo(FileType));
  return record ? record->ReadFunction : nullptr;
}

// A host's reader inside the load frame; host formats carry no transparency.
std::function<std::unique_ptr<TRKMask>(TStream&, TRKBitmap&, TProgressRec&)> RegistryLoadFilter(
    TRKReadImageStream Read, TIOParamsVals& IOParams) {
  return [Read, &IOParams](TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress) {
    Read(Stream, Raster, IOParams, Progress, false);
    return std::unique_ptr<TRKMask>();
  };
}

// The built-in types a stream can be loaded as.
bool IsStreamLoadType(std::int32_t FileType) {
  return FileType >= rkftTIFF && FileType <= rkftJ2K && FileType != rkftWMF && FileType != rkftEMF;
}

}  // namespace

void TRastekIO::LoadFromFile(const AnsiString& FileName) {
  if (!GetRKBitmap()) return;
  if (FileName.empty()) {
    EndFailed();
    return;
  }
  if (IsURLName(FileName)) {
    LoadFromURL(FileName);
    return;
  }
  const std::int32_t type = LoadChainFileType(LowerFileExtension(FileName));
  if (type != rkftNone)
    LoadBuiltInFile(FileName, type);
  else
    LoadFileFromRegistry(FileName);
}

void TRastekIO::LoadFromFileFormat(const AnsiString& FileName, std::int32_t FileType) {
  if (FileType >= rkftTIFF && FileType <= rkftJ2K)
    LoadBuiltInFile(FileName, FileType);
  else
    LoadFileFormatFromRegistry(FileName, FileType);
}

void TRastekIO::LoadFromStream(TStream& Stream) {
  std::int32_t type = rkftNone;
  EndFailedOnRaise([&] {
    RefuseUnaddressableStream(Stream);
    const std::int64_t start = Stream.Position();
    type = FindStreamFormat(Stream);
    Stream.SetPosition(start);
  });
  if (IsStreamLoadType(type))
    LoadBuiltInStream(Stream, type);
  else
    LoadStreamFromRegistry(Stream, type, true);
}

void TRastekIO::LoadFromStreamFormat(TStream& Stream, std::int32_t FileType) {
  if (IsStreamLoadType(FileType))
    LoadBuiltInStream(Stream, FileType);
  else
    LoadStreamFromRegistry(Stream, FileType, false);
}

void TRastekIO::SaveToFile(const AnsiString& FileName) {
  if (FileName.empty()) return;
  const std::int32_t type = SaveChainFileType(LowerFileExtension(FileName));
  if (type != rkftNone)
    SaveBuiltInFile(FileName, type);
  else
    SaveFileToRegistry(FileName);
}

void TRastekIO::SaveToStream(TStream& Stream, std::int32_t FileType) {
  if (IsStreamLoadType(FileType) && FileType != rkftCUR)
    SaveBuiltInStream(Stream, FileType);
  else
    SaveStreamToRegistry(Stream, FileType);
}

void TRastekIO::LoadFileFromRegistry(const AnsiString& FileName) {
  if (StartedAsync([this, FileName] { LoadFromFile(FileName); })) return;
  IOParams->FileName.clear();
  IOParams->FileType = rkftNone;
  IOParams->ResetInfo();
  // Failed until the file is open; a file that cannot be opened raises after the step.
  Aborting = true;
  TFinishWorkScope finish(*this);
  const PRKFileFormatInfo record = HostRecordOfName(FileName);
  if (!record || !record->ReadFunction) {
    // A path that is no file at all (a folder, a FIFO, a missing name) says why.
    TImageFileStream{FileName};
    return;
  }
  const TRKReadImageStream read = record->ReadFunction;
  const std::int32_t type = record->FileType;
  TRKBitmap* raster = PreparedRaster();
  if (!raster) return;
  TImageFileStream file(FileName);
  ClearAborting();
  {
    TFilterProgress progress(*this);
    IOParams->FileName = FileName;
    IOParams->FileType = type;
    try {
      read(file, *raster, *IOParams, progress.Rec, false);
    } catch (...) {
      // A host's reader may raise anything; the load has failed, no more.
      *progress.Rec.Aborting = true;
    }
  }
  if (!Aborting) {
    if (AutoAdjustDPI) AdjustDPI();
    SetViewDpi();
  }
  Update();
}

void TRastekIO::LoadFileFormatFromRegistry(const AnsiString& FileName, std::int32_t FileType) {
  if (StartedAsync([this, FileName, FileType] { LoadFromFileFormat(FileName, FileType); })) return;
  const TRKReadImageStream read = HostReaderOfType(*IOParams, FileType);
  if (!read) {
    EndFailed();
    return;
  }
  LoadFileFrame(FileName, {FileType, true}, RegistryLoadFilter(read, *IOParams));
}

void TRastekIO::LoadStreamFromRegistry(TStream& Stream, std::int32_t FileType, bool Detected) {
  EndFailedOnRaise([&Stream] { RefuseUnaddressableStream(Stream); });
  if (StartedAsync([this, &Stream, FileType, Detected] {
        if (Detected)
          LoadFromStream(Stream);
        else
          LoadFromStreamFormat(Stream, FileType);
      }))
    return;
  const TRKReadImageStream read = HostReaderOfType(*IOParams, FileType);
  if (!read) {
    EndFailed();
    return;
  }
  LoadStreamFrame(Stream, {FileType, true}, RegistryLoadFilter(read, *IOParams));
}

void TRastekIO::SaveFileToRegistry(const AnsiString& FileName) {
  const PRKFileFormatInfo record = HostRecordOfName(FileName);
  if (!record || !record->WriteFunction) {
    Aborting = true;
    return;
  }
  if (StartedAsync([this, FileName] { SaveToFile(FileName); })) return;
  const TRKWriteImageStream write = record->WriteFunction;
  const std::int32_t type = record->FileType;
  SaveFileFrame(FileName, [this, write, type, FileName](TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress) {
    IOParams->FileName = FileName;
    IOParams->FileType = type;
    write(Stream, Raster, *IOParams, Progress);
  });
}

void TRastekIO::SaveStreamToRegistry(TStream& Stream, std::int32_t FileType) {
  if (StartedAsync([this, &Stream, FileType] { SaveToStream(Stream, FileType); })) return;
  const PRKFileFormatInfo record = HostRecord(RKFileFormatGetInfo(FileType));
  if (!record || !record->WriteFunction) {
    Aborting = true;
    return;
  }
  const TRKWriteImageStream write = record->WriteFunction;
  const std::int32_t type = record->FileType;
  SaveStreamFrame(Stream, [this, write, type](TStream& s, TRKBitmap& Raster, TProgressRec& Progress) {
    IOParams->FileType = type;
    write(s, Raster, *IOParams, Progress);
  });
}
