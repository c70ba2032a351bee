// The all-in-one view's input and output, each handed to its I/O component.
#include "imaging/views/bundle/Rastek.h"

// Passes loading, saving, parameter reading, printing, acquisition, dialogs and screen capture on
// to the object that GetRastekIO() returns, one call per method with the arguments in the same
// order. The getter is asked anew in each method and its result is dereferenced at once, so it
// must yield a component even for the first call made on the view. File names, sizes and format
// numbers are not checked here, and streams are neither rewound nor closed. Nothing is caught
// either, so an exception from the component reaches the view's caller.
void TRastek::LoadFromFile(const AnsiString& FileName) { GetRastekIO()->LoadFromFile(FileName); }
void TRastek::SaveToFile(const AnsiString& FileName) { GetRastekIO()->SaveToFile(FileName); }
void TRastek::ParamsFromFile(const AnsiString& FileName) { GetRastekIO()->ParamsFromFile(FileName); }
void TRastek::ParamsFromStream(TStream& Stream) { GetRastekIO()->ParamsFromStream(Stream); }
// FileType is the caller's own statement of the format and goes on unexamined. A number the
// component does not know is therefore dealt with there, not in the view.
void TRastek::ParamsFromFileFormat(const AnsiString& FileName, std::int32_t FileType) {
  GetRastekIO()->ParamsFromFileFormat(FileName, FileType);
}
void TRastek::ParamsFromStreamFormat(TStream& Stream, std::int32_t FileType) {
  GetRastekIO()->ParamsFromStreamFormat(Stream, FileType);
}
void TRastek::LoadFromFileFormat(const AnsiString& FileName, std::int32_t FileType) {
  GetRastekIO()->LoadFromFileFormat(FileName, FileType);
}
void TRastek::LoadFromStreamFormat(TStream& Stream, std::int32_t FileType) {
  GetRastekIO()->LoadFromStreamFormat(Stream, FileType);
}
void TRastek::LoadFromStream(TStream& Stream) { GetRastekIO()->LoadFromStream(Stream); }
// A stream has no file name to tell a format by, so the caller states it in FileType; SaveToFile
// takes no such number.
void TRastek::SaveToStream(TStream& Stream, std::int32_t FileType) { GetRastekIO()->SaveToStream(Stream, FileType); }

void TRastek::LoadFromFileJpeg(const AnsiString& FileName) { GetRastekIO()->LoadFromFileJpeg(FileName); }
void TRastek::SaveToFileJpeg(const AnsiString& FileName) { GetRastekIO()->SaveToFileJpeg(FileName); }
// The component's number is returned unchanged. Of the load calls in this file only the GIF and
// TIFF ones, from file or stream, give the caller a number; the others are void.
std::int32_t TRastek::LoadFromFileGif(const AnsiString& FileName) { return GetRastekIO()->LoadFromFileGif(FileName); }
void TRastek::SaveToFileGif(const AnsiString& FileName) { GetRastekIO()->SaveToFileGif(FileName); }
// Only the file name is handed over, not a place within the file. Whatever decides where the image
// goes has to be known to the component before this call. InsertToFileTIFF works the same way.
std::int32_t TRastek::InsertToFileGif(const AnsiString& FileName) { return GetRastekIO()->InsertToFileGif(FileName); }
std::int32_t TRastek::LoadFromFileTIFF(const AnsiString& FileName) { return GetRastekIO()->LoadFromFileTIFF(FileName); }
void TRastek::SaveToFileTIFF(const AnsiString& FileName) { GetRastekIO()->SaveToFileTIFF(FileName); }
std::int32_t TRastek::InsertToFileTIFF(const AnsiString& FileName) { return GetRastekIO()->InsertToFileTIFF(FileName); }
void TRastek::LoadFromFileBMP(const AnsiString& FileName) { GetRastekIO()->LoadFromFileBMP(FileName); }
void TRastek::SaveToFileBMP(const AnsiString& FileName) { GetRastekIO()->SaveToFileBMP(FileName); }
void TRastek::LoadFromFilePCX(const AnsiString& FileName) { GetRastekIO()->LoadFromFilePCX(FileName); }
void TRastek::SaveToFilePCX(const AnsiString& FileName) { GetRastekIO()->SaveToFilePCX(FileName); }
// ICO and CUR can be loaded by name or from a stream, but neither has a format-specific save among
// these methods.
void TRastek::LoadFromFileICO(const AnsiString& FileName) { GetRastekIO()->LoadFromFileICO(FileName); }
void TRastek::LoadFromFileCUR(const AnsiString& FileName) { GetRastekIO()->LoadFromFileCUR(FileName); }
void TRastek::LoadFromFilePNG(const AnsiString& FileName) { GetRastekIO()->LoadFromFilePNG(FileName); }
void TRastek::SaveToFilePNG(const AnsiString& FileName) { GetRastekIO()->SaveToFilePNG(FileName); }
void TRastek::LoadFromFileTGA(const AnsiString& FileName) { GetRastekIO()->LoadFromFileTGA(FileName); }
void TRastek::SaveToFileTGA(const AnsiString& FileName) { GetRastekIO()->SaveToFileTGA(FileName); }
void TRastek::LoadFromFilePXM(const AnsiString& FileName) { GetRastekIO()->LoadFromFilePXM(FileName); }
void TRastek::SaveToFilePXM(const AnsiString& FileName) { GetRastekIO()->SaveToFilePXM(FileName); }

// No decoding settings are passed as arguments. The multi-image view's loaders show the pattern
// for TRastekIO: Take sets IOParams, such as JPEG_Scale, before the load is started, since the
// load call itself has no room for them.
void TRastek::LoadFromStreamJpeg(TStream& Stream) { GetRastekIO()->LoadFromStreamJpeg(Stream); }
void TRastek::SaveToStreamJpeg(TStream& Stream) { GetRastekIO()->SaveToStreamJpeg(Stream); }
std::int32_t TRastek::LoadFromStreamGif(TStream& Stream) { return GetRastekIO()->LoadFromStreamGif(Stream); }
void TRastek::SaveToStreamGif(TStream& Stream) { GetRastekIO()->SaveToStreamGif(Stream); }
std::int32_t TRastek::LoadFromStreamTIFF(TStream& Stream) { return GetRastekIO()->LoadFromStreamTIFF(Stream); }
void TRastek::SaveToStreamTIFF(TStream& Stream) { GetRastekIO()->SaveToStreamTIFF(Stream); }
void TRastek::LoadFromStreamBMP(TStream& Stream) { GetRastekIO()->LoadFromStreamBMP(Stream); }
void TRastek::SaveToStreamBMP(TStream& Stream) { GetRastekIO()->SaveToStreamBMP(Stream); }
void TRastek::LoadFromStreamPCX(TStream& Stream) { GetRastekIO()->LoadFromStreamPCX(Stream); }
void TRastek::SaveToStreamPCX(TStream& Stream) { GetRastekIO()->SaveToStreamPCX(Stream); }
void TRastek::LoadFromStreamICO(TStream& Stream) { GetRastekIO()->LoadFromStreamICO(Stream); }
void TRastek::LoadFromStreamCUR(TStream& Stream) { GetRastekIO()->LoadFromStreamCUR(Stream); }
void TRastek::LoadFromStreamPNG(TStream& Stream) { GetRastekIO()->LoadFromStreamPNG(Stream); }
void TRastek::SaveToStreamPNG(TStream& Stream) { GetRastekIO()->SaveToStreamPNG(Stream); }
void TRastek::LoadFromStreamTGA(TStream& Stream) { GetRastekIO()->LoadFromStreamTGA(Stream); }
void TRastek::SaveToStreamTGA(TStream& Stream) { GetRastekIO()->SaveToStreamTGA(Stream); }
void TRastek::LoadFromStreamPXM(TStream& Stream) { GetRastekIO()->LoadFromStreamPXM(Stream); }
void TRastek::SaveToStreamPXM(TStream& Stream) { GetRastekIO()->SaveToStreamPXM(Stream); }

void TRastek::ImportMetafile(const AnsiString& FileName, std::int32_t Width, std::int32_t Height) {
  GetRastekIO()->ImportMetafile(FileName, Width, Height);
}
bool TRastek::Acquire() { return GetRastekIO()->Acquire(); }
bool TRastek::SelectAcquireSource() { return GetRastekIO()->SelectAcquireSource(); }
// Returns the dialog's string and starts no load itself; a caller that wants the chosen image
// passes the result to a load method. ExecuteSaveDialog likewise leaves the saving to its caller.
AnsiString TRastek::ExecuteOpenDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                                      std::int32_t FilterIndex, const AnsiString& ExtraFilter) {
  return GetRastekIO()->ExecuteOpenDialog(InitialDir, FileName, AlwaysAnimate, FilterIndex, ExtraFilter);
}
AnsiString TRastek::ExecuteSaveDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                                      std::int32_t FilterIndex, const AnsiString& ExtraFilter) {
  return GetRastekIO()->ExecuteSaveDialog(InitialDir, FileName, AlwaysAnimate, FilterIndex, ExtraFilter);
}
// The name differs from the component's DoPreviews because the view unites two components: its own
// DoPreviews, which takes TPreviewEffects, goes to the processing component, while this one takes
// TPreviewParams and goes to I/O.
bool TRastek::DoIOPreviews(TPreviewParams Pages) { return GetRastekIO()->DoPreviews(Pages); }
// The caller gives the position and size outright here, whereas PrintImage takes margins,
// alignment and a size mode. The five doubles in a row convert into one another silently, so the
// compiler does not notice a changed order.
void TRastek::PrintImagePos(TCanvas* Canvas, double X, double Y, double Width, double Height, double Gamma) {
  GetRastekIO()->PrintImagePos(Canvas, X, Y, Width, Height, Gamma);
}
// The margins run left, top, right, bottom, and the vertical position comes before the horizontal
// one. ImageResize passes its alignment to the processing component the other way round,
// horizontal first, so the order cannot be carried over from one to the other.
void TRastek::PrintImage(TCanvas* Canvas, double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                         TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size, double SpecWidth,
                         double SpecHeight, double Gamma) {
  GetRastekIO()->PrintImage(Canvas, LeftMargin, TopMargin, RightMargin, BottomMargin, VerticalPos, HorizontalPos, Size,
                            SpecWidth, SpecHeight, Gamma);
}
// From LeftMargin on, the parameters match those of PrintImage in type and order. Passing the same
// values to both keeps the preview's request in step with the print's; a parameter added to one
// belongs in the other. Bitmap and Printer are raw pointers handed on without a null check, and
// ownership of them is not taken here.
void TRastek::PreviewPrintImage(TBitmap* Bitmap, std::int32_t MaxWidth, std::int32_t MaxHeight, TPrinter* Printer,
                                double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                                TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size,
                                double SpecWidth, double SpecHeight, double Gamma) {
  GetRastekIO()->PreviewPrintImage(Bitmap, MaxWidth, MaxHeight, Printer, LeftMargin, TopMargin, RightMargin,
                                   BottomMargin, VerticalPos, HorizontalPos, Size, SpecWidth, SpecHeight, Gamma);
}
bool TRastek::DoPrintPreviewDialog(TRKDialogType DialogType, const AnsiString& PrintTitle) {
  return GetRastekIO()->DoPrintPreviewDialog(DialogType, PrintTitle);
}
bool TRastek::InjectJpegIPTC(const AnsiString& FileName) { return GetRastekIO()->InjectJpegIPTC(FileName); }
// Both streams have the same type, so swapped arguments would still compile: the source comes
// first, the destination second.
bool TRastek::InjectJpegIPTCStream(TStream& Input, TStream& Output) {
  return GetRastekIO()->InjectJpegIPTCStream(Input, Output);
}
void TRastek::CaptureFromScreen(TRKCSSource Source, std::int32_t Cursor) {
  GetRastekIO()->CaptureFromScreen(Source, Cursor);
}
