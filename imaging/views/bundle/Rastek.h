#pragma once
// The all-in-one image view: a single-image view that carries its own I/O and processing
// components, so that an application drops one control and loads, saves, prints, scans and
// processes images by calling it. It keeps no state of its own: every property below lives
// in one of the two components, and every operation hands its arguments to a component and
// hands back the component's answer. Both components are made at construction; each call
// reaches them through the view's getters, which make one again if it ever went missing.

#include <cstdint>
#include <memory>
#include <string>

#include "imaging/io/component/RastekIO.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/views/single/RastekView.h"

class TRastek : public TRastekView {
 public:
  explicit TRastek(TComponent* Owner);

  // The I/O parameters of Source (another all-in-one view or an I/O component), then the
  // view's own assignment of the image.
  void Assign(TObject* Source) override;
  // From another all-in-one view its I/O component's parameters, from an I/O component its
  // own; any other object is ignored.
  void AssignIOParams(TObject* Source);

  // ---- Properties stored in the components. ----
  bool GetAutoUndo();
  void SetAutoUndo(bool Value);
  TRKLocation GetUndoLocation();
  void SetUndoLocation(TRKLocation Value);
  std::int32_t GetUndoLimit();
  void SetUndoLimit(std::int32_t Value);
  TPRPreviewsParams GetProcPreviewsParams();
  void SetProcPreviewsParams(TPRPreviewsParams Value);
  TRKPreviewEvent GetOnPreview();
  void SetOnPreview(TRKPreviewEvent Handler);
  // Read from the processing component, written to both.
  TMsgLanguage GetMsgLanguage();
  void SetMsgLanguage(TMsgLanguage Value);
  TIOPreviewsParams GetIOPreviewsParams();
  void SetIOPreviewsParams(TIOPreviewsParams Value);
  // Read from the I/O component; a new font is copied into both, which keeps them alike.
  const TFont& GetPreviewFont();
  void SetPreviewFont(const TFont& Font);
  bool GetStreamHeaders();
  void SetStreamHeaders(bool Value);
  bool GetAborting();
  void SetAborting(bool Value);
  TRKIOPreviewEvent GetOnIOPreview();
  void SetOnIOPreview(TRKIOPreviewEvent Handler);
  TRKDialogsMeasureUnit GetDialogsMeasureUnit();
  void SetDialogsMeasureUnit(TRKDialogsMeasureUnit Value);
  TIOParamsVals& GetIOParams();
  TRKTWainParams& GetTWainParams();

  // ---- Processing (RastekProcessing.cpp). ----
  void ClearUndo();
  void Negative();
  void HSLvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Lum);
  void HSVvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Val);
  void IntensityRGBall(std::int32_t r, std::int32_t g, std::int32_t b);
  void Contrast(std::int32_t Value);
  void ApplyFilter(TGraphFilter Filter);
  void ApplyFilterPreset(TRKFilterPresets Preset);
  void ConvertToGray();
  void CastColorRange(TRGB BeginColor, TRGB EndColor, TRGB CastColor);
  void Rotate(double Angle, bool AntiAlias, TRKAntialiasMode AntialiasMode, TColor BackgroundColor);
  void Flip(TFlipDir Dir);
  void Resample(std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter FilterType);
  // The old image stays at the top left; new area takes the background.
  void ImageResize(std::int32_t NewWidth, std::int32_t NewHeight);
  bool DoPreviews(TPreviewEffects Effects);
  // Fills the whole image with the background (the view's own Clear empties it).
  void Clear();
  void SelCopyToClip();
  void CopyToClipboard();
  void SelPasteFromClipStretch();
  void PasteFromClipboard();
  // X, Y are client pixels of this view, whatever its SelectionBase.
  void PointPasteFromClip(std::int32_t X, std::int32_t Y);
  void SelCutToClip();
  void Merge(TBitmap* Bitmap, std::int32_t Percent);
  void Threshold(TRGB DownLimit, TRGB UpLimit, TRGB DownVal, TRGB UpVal);
  void HistEqualize(TRGB LoColor, TRGB HiColor);
  void HistAutoEqualize();
  void ClearSel();
  void ConvertTo(std::int32_t NCol, TRKDitherMethod DitherMethod);
  void CropSel();
  void BumpMapping(std::int32_t LightX, std::int32_t LightY, std::int32_t LightWidth, std::int32_t LightHeight,
                   std::int32_t Percent, TRGB LightColor);
  void GetHistogram(THistogramItem* Hist);
  void CalcImagePalette(TRGB* Palette, std::int32_t MaxCol);
  std::int32_t CalcImageNumColors();
  std::unique_ptr<TRKBitmap> GetHSVChannel(std::int32_t Channel);
  void GetHSVChannelAll(TRKBitmap* BitmapH, TRKBitmap* BitmapS, TRKBitmap* BitmapV);
  std::unique_ptr<TRKBitmap> GetRGBChannel(std::int32_t Channel);
  void GetRGBChannelAll(TRKBitmap* BitmapR, TRKBitmap* BitmapG, TRKBitmap* BitmapB);
  void ConvertToBWOrdered();
  void ConvertToBWThreshold(std::int32_t Threshold);
  void ConvertTo24Bit();
  void Lens(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height, double Refraction);
  void Wave(std::int32_t Amplitude, std::int32_t WaveLength, std::int32_t Phase, bool Reflective);
  std::int32_t WriteHiddenText(const std::string& Text);
  std::int32_t WriteHiddenData(const std::uint8_t* Data, std::int32_t Length);
  std::string ReadHiddenText();
  std::int32_t ReadHiddenData(std::uint8_t* Buffer, std::int32_t Size);
  std::int32_t GetHiddenDataSpace();
  bool GetCanUndo();
  std::unique_ptr<TRKFtImage> FTCreateImage(TRKFtImageType ImageType, std::int32_t NewWidth, std::int32_t NewHeight);
  void FTConvertFrom(const TRKFtImage* FTImage);
  void FTDisplayFrom(const TRKFtImage* FTImage);
  void Maximum(std::int32_t WindowSize);
  void Minimum(std::int32_t WindowSize);
  void Opening(std::int32_t WindowSize);
  void Closing(std::int32_t WindowSize);
  void EdgeDetect_ShenCastan(double Ratio, double Smoothing, std::int32_t WindowSize, std::int32_t ThinFactor,
                             bool DoHysteresis);
  void UndoAt(std::int32_t Position);
  std::int32_t GetUndoCount();
  void SetUndoCaptions(std::int32_t Position, const std::string& Caption);
  std::string GetUndoCaptions(std::int32_t Position);
  void SaveUndoCaptioned(const std::string& Caption, TRKUndoSource Source);
  void SaveUndo(TRKUndoSource Source);
  void Undo();

  // ---- Input and output (RastekInputOutput.cpp). Outcomes as the I/O component reports
  // them: GetAborting after a load or save. ----
  virtual void LoadFromFile(const AnsiString& FileName);
  virtual void SaveToFile(const AnsiString& FileName);
  virtual void ParamsFromFile(const AnsiString& FileName);
  virtual void ParamsFromStream(TStream& Stream);
  virtual void ParamsFromFileFormat(const AnsiString& FileName, std::int32_t FileType);
  virtual void ParamsFromStreamFormat(TStream& Stream, std::int32_t FileType);
  void LoadFromFileFormat(const AnsiString& FileName, std::int32_t FileType);
  void LoadFromStreamFormat(TStream& Stream, std::int32_t FileType);
  void LoadFromStream(TStream& Stream);
  void SaveToStream(TStream& Stream, std::int32_t FileType);

  void LoadFromFileJpeg(const AnsiString& FileName);
  void SaveToFileJpeg(const AnsiString& FileName);
  std::int32_t LoadFromFileGif(const AnsiString& FileName);
  void SaveToFileGif(const AnsiString& FileName);
  std::int32_t InsertToFileGif(const AnsiString& FileName);
  std::int32_t LoadFromFileTIFF(const AnsiString& FileName);
  void SaveToFileTIFF(const AnsiString& FileName);
  std::int32_t InsertToFileTIFF(const AnsiString& FileName);
  void LoadFromFileBMP(const AnsiString& FileName);
  void SaveToFileBMP(const AnsiString& FileName);
  void LoadFromFilePCX(const AnsiString& FileName);
  void SaveToFilePCX(const AnsiString& FileName);
  void LoadFromFileICO(const AnsiString& FileName);
  void LoadFromFileCUR(const AnsiString& FileName);
  void LoadFromFilePNG(const AnsiString& FileName);
  void SaveToFilePNG(const AnsiString& FileName);
  void LoadFromFileTGA(const AnsiString& FileName);
  void SaveToFileTGA(const AnsiString& FileName);
  void LoadFromFilePXM(const AnsiString& FileName);
  void SaveToFilePXM(const AnsiString& FileName);

  void LoadFromStreamJpeg(TStream& Stream);
  void SaveToStreamJpeg(TStream& Stream);
  std::int32_t LoadFromStreamGif(TStream& Stream);
  void SaveToStreamGif(TStream& Stream);
  std::int32_t LoadFromStreamTIFF(TStream& Stream);
  void SaveToStreamTIFF(TStream& Stream);
  void LoadFromStreamBMP(TStream& Stream);
  void SaveToStreamBMP(TStream& Stream);
  void LoadFromStreamPCX(TStream& Stream);
  void SaveToStreamPCX(TStream& Stream);
  void LoadFromStreamICO(TStream& Stream);
  void LoadFromStreamCUR(TStream& Stream);
  void LoadFromStreamPNG(TStream& Stream);
  void SaveToStreamPNG(TStream& Stream);
  void LoadFromStreamTGA(TStream& Stream);
  void SaveToStreamTGA(TStream& Stream);
  void LoadFromStreamPXM(TStream& Stream);
  void SaveToStreamPXM(TStream& Stream);

  void ImportMetafile(const AnsiString& FileName, std::int32_t Width, std::int32_t Height);
  bool Acquire();
  bool SelectAcquireSource();
  AnsiString ExecuteOpenDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                               std::int32_t FilterIndex, const AnsiString& ExtraFilter);
  AnsiString ExecuteSaveDialog(const AnsiString& InitialDir, const AnsiString& FileName, bool AlwaysAnimate,
                               std::int32_t FilterIndex, const AnsiString& ExtraFilter);
  bool DoIOPreviews(TPreviewParams Pages);
  void PrintImagePos(TCanvas* Canvas, double X, double Y, double Width, double Height, double Gamma);
  void PrintImage(TCanvas* Canvas, double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                  TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size, double SpecWidth,
                  double SpecHeight, double Gamma);
  void PreviewPrintImage(TBitmap* Bitmap, std::int32_t MaxWidth, std::int32_t MaxHeight, TPrinter* Printer,
                         double LeftMargin, double TopMargin, double RightMargin, double BottomMargin,
                         TRKVerticalPos VerticalPos, TRKHorizontalPos HorizontalPos, TRKSize Size, double SpecWidth,
                         double SpecHeight, double Gamma);
  bool DoPrintPreviewDialog(TRKDialogType DialogType, const AnsiString& PrintTitle);
  bool InjectJpegIPTC(const AnsiString& FileName);
  bool InjectJpegIPTCStream(TStream& Input, TStream& Output);
  void CaptureFromScreen(TRKCSSource Source, std::int32_t Cursor);
};
