// The per-format loads and saves of the built-in formats.

#include <functional>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/detection/StreamHeader.h"
#include "imaging/io/dispatch/BuiltInFilters.h"
#include "imaging/io/dispatch/StreamPayload.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/model/containers/ImageFileStream.h"
#include "imaging/model/support/PixelFunctions.h"

namespace {

// Anymaps, and the stream forms of formats whose files seldom name a meaningful resolution,
// leave the attached view's resolution as it was.
bool LoadSetsViewDpi(std::int32_t FileType, bool FromStream) {
  // For example, a BMP read from a file sets the view's resolution and the same BMP read from a
  // stream does not. A PXM never sets it, and a type not listed here, such as JPEG, sets it from
  // either source.
  switch (FileType) {
    case rkftPXM:
      return false;
    case rkftBMP:
    case rkftICO:
    case rkftCUR:
    case rkftTGA:
    case rkftGIF:
      return !FromStream;
    default:
      return true;
  }
}

// What differs between a file load and a stream load once the source is known; ReadInto handles
// both from this record alone.
struct BuiltInLoad {
  std::int32_t FileType;
  // DataStart is where the reader is placed, and a negative End means that the stream stays where
  // the reader left it.
  TStreamPayload Payload;
  // The bytes a PCX or BMP reader is told the image has.
  std::int32_t Length;
  // A PNG file is composed over the component's background.
  bool SeedBackground;
};

// Runs as the filter inside a load frame, which has already prepared the raster and reset the
// parameters. The mask goes back to the frame, which turns it into the raster's alpha channel
// unless the load was stopped. The page count leaves through PageCount because the frame's filter
// signature has no room for it.
std::unique_ptr<TRKMask> ReadInto(TRastekIO& IO, const BuiltInLoad& Load, TStream& Stream, TRKBitmap& Raster,
                                  TProgressRec& Progress, std::int32_t& PageCount) {
  TIOParamsVals& params = *IO.IOParams;
  // Must come before the read, as the reader takes the background from the parameters.
  if (Load.FileType == rkftPNG && Load.SeedBackground) params.PNG_Background = TColor2TRGB(IO.GetReBackground());
  Stream.SetPosition(Load.Payload.DataStart);
  TBuiltInRead options;
  options.Length = Load.Length;
  TBuiltInReadResult result = ReadBuiltInFormat(Load.FileType, Stream, Raster, params, Progress, options);
  // Puts a caller's stream just past the image however far the reader went, so that data stored
  // after it can be read next. A reader that raises skips this, and the position is then wherever
  // it stopped.
  if (Load.Payload.End >= 0) Stream.SetPosition(Load.Payload.End);
  // The file's background colour; a GIF with a transparent colour shows that one instead.
  if (Load.FileType == rkftPNG) IO.SetReBackground(TRGB2TColor(params.PNG_Background));
  if (Load.FileType == rkftGIF)
    IO.SetReBackground(TRGB2TColor(params.GIF_HasTransparentColor ? params.GIF_TransparentColor
                                                                   : params.GIF_Background));
  PageCount = result.PageCount;
  // The mask is a member of a local, which is not moved implicitly on return, and a unique_ptr
  // cannot be copied.
  return std::move(result.Mask);
}

}  // namespace

// Returns the page count, 0 for a failed load or a metafile, and -1 when the work was handed on to
// run asynchronously. In that last case the count is dropped by the queued call, so the caller
// cannot get it from here.
std::int32_t TRastekIO::LoadBuiltInFile(const AnsiString& FileName, std::int32_t FileType) {
  // Tested before StartedAsync because ImportMetafile makes its own asynchronous start. The two -1
  // values ask for the picture's own size, which is scaled down if a side is longer than 2800.
  if (FileType == rkftWMF || FileType == rkftEMF) {
    ImportMetafile(FileName, -1, -1);
    return 0;
  }
  // FileName is captured by value, since the caller's string may be gone when the queued call
  // runs.
  if (StartedAsync([this, FileName, FileType] { LoadBuiltInFile(FileName, FileType); })) return -1;
  if (!HasBuiltInReader(FileType)) {
    EndFailed();
    return 0;
  }
  std::int32_t pages = 0;
  // The frame calls the filter before it returns, so capturing the local page count by reference
  // is sound. If there is no raster to load into, the filter is not called and the count stays 0.
  LoadFileFrame(FileName, {FileType, LoadSetsViewDpi(FileType, false)},
                [this, FileType, &pages](TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress) {
                  const std::int32_t size = Stream.Size();
                  const BuiltInLoad load{FileType, {true, 0, size, -1}, size, true};
                  return ReadInto(*this, load, Stream, Raster, Progress, pages);
                });
  return pages;
}

// Same results as LoadBuiltInFile. The stream check comes before the asynchronous start, so a
// refused stream raises in the caller's own call.
std::int32_t TRastekIO::LoadBuiltInStream(TStream& Stream, std::int32_t FileType) {
  EndFailedOnRaise([&Stream] { RefuseUnaddressableStream(Stream); });
  // The stream is captured by reference: the caller must keep it alive, and leave it alone, until
  // the queued load has ended.
  if (StartedAsync([this, &Stream, FileType] { LoadBuiltInStream(Stream, FileType); })) return -1;
  TStreamPayload payload;
  // A type without a reader skips the search and leaves Found unset, so it ends in the same
  // failure branch as a stream in which no image was found.
  if (HasBuiltInReader(FileType))
    EndFailedOnRaise([&] { payload = LocateStreamPayload(FileType, Stream, StreamHeaders); });
  if (!payload.Found) {
    EndFailed();
    return 0;
  }
  // A BMP in a stream takes its length from its own header.
  const BuiltInLoad load{FileType, payload, FileType == rkftBMP ? 0 : payload.Length, false};
  std::int32_t pages = 0;
  // The frame gets an empty file name for streams, which is also what ends up in IOParams.
  LoadStreamFrame(Stream, {FileType, LoadSetsViewDpi(FileType, true)},
                  [this, &load, &pages](TStream& s, TRKBitmap& Raster, TProgressRec& Progress) {
                    return ReadInto(*this, load, s, Raster, Progress, pages);
                  });
  return pages;
}

// Gives no result: a failure shows in Aborting or as an exception.
void TRastekIO::SaveBuiltInFile(const AnsiString& FileName, std::int32_t FileType) {
  if (StartedAsync([this, FileName, FileType] { SaveBuiltInFile(FileName, FileType); })) return;
  // Checked before the frame opens the target, so an unsupported type leaves an existing file
  // untouched.
  if (!HasBuiltInWriter(FileType)) {
    EndFailed();
    return;
  }
  // Raster may be a 24-bit copy made by the frame: only 24-bit, rk1g and rknull rasters arrive as
  // they are.
  SaveFileFrame(FileName, [this, FileType](TStream& Stream, TRKBitmap& Raster, TProgressRec& Progress) {
    WriteBuiltInFormat(FileType, Stream, Raster, *IOParams, Progress);
  });
}

void TRastekIO::SaveBuiltInStream(TStream& Stream, std::int32_t FileType) {
  if (StartedAsync([this, &Stream, FileType] { SaveBuiltInStream(Stream, FileType); })) return;
  if (!HasBuiltInWriter(FileType)) {
    EndFailed();
    return;
  }
  SaveStreamFrame(Stream, [this, FileType](TStream& s, TRKBitmap& Raster, TProgressRec& Progress) {
    // No tag, because headers are switched off or the format has none, means the bare image is
    // written.
    const char* tag = StreamHeaders ? StreamHeaderTag(FileType) : nullptr;
    if (!tag) {
      WriteBuiltInFormat(FileType, s, Raster, *IOParams, Progress);
      return;
    }
    // The header's place is taken before the image is written and filled in afterwards, so the
    // stream must be able to seek back to headerAt.
    const std::int32_t headerAt = BeginStreamHeader(s);
    WriteBuiltInFormat(FileType, s, Raster, *IOParams, Progress);
    // A PCX that failed keeps its header blank, so that no reader takes what follows for
    // an image.
    if (FileType != rkftPCX || !*Progress.Aborting) FinishStreamHeader(s, headerAt, tag);
  });
}

// For paths that give up before a frame, which would otherwise open the finishing scope. Aborting
// is set first so that the scope already sees the failure when it closes.
void TRastekIO::EndFailed() {
  Aborting = true;
  TFinishWorkScope finish(*this);
}

// Guards steps that run outside a frame: the work is ended as failed, and the caller still gets
// the original exception.
void TRastekIO::EndFailedOnRaise(const std::function<void()>& Steps) {
  try {
    Steps();
  } catch (...) {
    EndFailed();
    throw;
  }
}

// The TIFF and GIF loads pass the page count on, as these files can hold several images.
std::int32_t TRastekIO::LoadFromFileTIFF(const AnsiString& FileName) { return LoadBuiltInFile(FileName, rkftTIFF); }
std::int32_t TRastekIO::LoadFromStreamTIFF(TStream& Stream) { return LoadBuiltInStream(Stream, rkftTIFF); }
std::int32_t TRastekIO::LoadFromFileGif(const AnsiString& FileName) { return LoadBuiltInFile(FileName, rkftGIF); }
std::int32_t TRastekIO::LoadFromStreamGif(TStream& Stream) { return LoadBuiltInStream(Stream, rkftGIF); }
// From here on the loads drop the result, so a caller learns of a failure from Aborting or an
// exception, and is not told that the load went asynchronous.
void TRastekIO::LoadFromFileJpeg(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftJPEG); }
void TRastekIO::LoadFromStreamJpeg(TStream& Stream) { LoadBuiltInStream(Stream, rkftJPEG); }
void TRastekIO::LoadFromFilePCX(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftPCX); }
void TRastekIO::LoadFromStreamPCX(TStream& Stream) { LoadBuiltInStream(Stream, rkftPCX); }
void TRastekIO::LoadFromFileBMP(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftBMP); }
void TRastekIO::LoadFromStreamBMP(TStream& Stream) { LoadBuiltInStream(Stream, rkftBMP); }
void TRastekIO::LoadFromFileICO(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftICO); }
void TRastekIO::LoadFromStreamICO(TStream& Stream) { LoadBuiltInStream(Stream, rkftICO); }
void TRastekIO::LoadFromFileCUR(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftCUR); }
void TRastekIO::LoadFromStreamCUR(TStream& Stream) { LoadBuiltInStream(Stream, rkftCUR); }
void TRastekIO::LoadFromFilePNG(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftPNG); }
void TRastekIO::LoadFromStreamPNG(TStream& Stream) { LoadBuiltInStream(Stream, rkftPNG); }
void TRastekIO::LoadFromFileTGA(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftTGA); }
void TRastekIO::LoadFromStreamTGA(TStream& Stream) { LoadBuiltInStream(Stream, rkftTGA); }
void TRastekIO::LoadFromFilePXM(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftPXM); }
void TRastekIO::LoadFromStreamPXM(TStream& Stream) { LoadBuiltInStream(Stream, rkftPXM); }
void TRastekIO::LoadFromFileJP2(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftJP2); }
void TRastekIO::LoadFromStreamJP2(TStream& Stream) { LoadBuiltInStream(Stream, rkftJP2); }
void TRastekIO::LoadFromFileJ2K(const AnsiString& FileName) { LoadBuiltInFile(FileName, rkftJ2K); }
void TRastekIO::LoadFromStreamJ2K(TStream& Stream) { LoadBuiltInStream(Stream, rkftJ2K); }

void TRastekIO::SaveToFileTIFF(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftTIFF); }
void TRastekIO::SaveToStreamTIFF(TStream& Stream) { SaveBuiltInStream(Stream, rkftTIFF); }
void TRastekIO::SaveToFileGif(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftGIF); }
void TRastekIO::SaveToStreamGif(TStream& Stream) { SaveBuiltInStream(Stream, rkftGIF); }
void TRastekIO::SaveToFileJpeg(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftJPEG); }
void TRastekIO::SaveToStreamJpeg(TStream& Stream) { SaveBuiltInStream(Stream, rkftJPEG); }
void TRastekIO::SaveToFilePCX(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftPCX); }
void TRastekIO::SaveToStreamPCX(TStream& Stream) { SaveBuiltInStream(Stream, rkftPCX); }
void TRastekIO::SaveToFileBMP(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftBMP); }
void TRastekIO::SaveToStreamBMP(TStream& Stream) { SaveBuiltInStream(Stream, rkftBMP); }
// ICO has saves here, while CUR has only loads.
void TRastekIO::SaveToFileICO(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftICO); }
void TRastekIO::SaveToStreamICO(TStream& Stream) { SaveBuiltInStream(Stream, rkftICO); }
void TRastekIO::SaveToFilePNG(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftPNG); }
void TRastekIO::SaveToStreamPNG(TStream& Stream) { SaveBuiltInStream(Stream, rkftPNG); }
void TRastekIO::SaveToFileTGA(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftTGA); }
void TRastekIO::SaveToStreamTGA(TStream& Stream) { SaveBuiltInStream(Stream, rkftTGA); }
void TRastekIO::SaveToFilePXM(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftPXM); }
void TRastekIO::SaveToStreamPXM(TStream& Stream) { SaveBuiltInStream(Stream, rkftPXM); }
void TRastekIO::SaveToFileJP2(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftJP2); }
void TRastekIO::SaveToStreamJP2(TStream& Stream) { SaveBuiltInStream(Stream, rkftJP2); }
void TRastekIO::SaveToFileJ2K(const AnsiString& FileName) { SaveBuiltInFile(FileName, rkftJ2K); }
void TRastekIO::SaveToStreamJ2K(TStream& Stream) { SaveBuiltInStream(Stream, rkftJ2K); }
