#pragma once
// The processing component: one working raster, owned or borrowed, on which colour, tone,
// geometry, filter, analysis and editing operations run, restricted to the selection of an
// attached single-image view, with bounded undo and redo stacks.
//
// The working raster and its attachment to views, image controls and framework bitmaps
// are those of every attaching component (TRKAttachingComponent).
//
// Every image-changing operation runs in RunOperation: wrap an attached framework bitmap
// again, check the pixel format, save an undo entry with the operation's caption, take the
// selection, run the worker on the rectangle (or on a copy of the mask's box that goes back
// through the mask), and Update.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/MsgWords.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/processing/analysis/Statistics.h"
#include "imaging/processing/color/ToneTables.h"
#include "imaging/processing/component/WorkerRows.h"
#include "imaging/processing/fft/FtImage.h"
#include "imaging/processing/filters/Convolution.h"
#include "imaging/processing/geometry/Flip.h"
#include "imaging/processing/geometry/QualityRotate.h"
#include "imaging/processing/geometry/ResampleFilters.h"
#include "imaging/views/base/AttachingComponent.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Point.h"
#include "platform/rtl/objects/Classes.h"

class TBitmap;
class TImage;
class TMemoryStream;
class TRKMask;
class TRKView;

enum TRKUndoSource : std::uint8_t { rkuUnknown, rkuImage, rkuSelection };

// The preview dialog's options; bit 0 is "Lock preview" down at the start.
using TPRPreviewsParams = std::uint8_t;
constexpr TPRPreviewsParams prppDefaultLockPreview = 1;
// The preview dialog's pages, one bit each.
using TPreviewEffects = std::uint16_t;
// --- The preview dialog's page bits: peAll shows every page. ---
constexpr TPreviewEffects peAll = 1 << 0, peContrast = 1 << 1, peHSV = 1 << 2, peHSL = 1 << 3, peRGB = 1 << 4,
                          peUserFilt = 1 << 5, peEqualize = 1 << 6, peBumpMap = 1 << 7, peLens = 1 << 8,
                          peWave = 1 << 9, peMorph = 1 << 10, peRotate = 1 << 11, peFFT = 1 << 12;
// --- end of the page bits ---
// Sender, then the preview dialog about to be shown.
using TRKPreviewEvent = std::function<void(TObject* Sender, TObject* PreviewForm)>;

class TRastekProc : public TRKAttachingComponent {
 public:
  explicit TRastekProc(TComponent* Owner);
  ~TRastekProc() override;

  // The attached view's background, else the component's own (black at the start).
  TColor GetBackground() const;
  void SetBackground(TColor Color);

  // Ends every operation that changed the image: the attached view lays itself out,
  // repaints and announces the change; else an attached framework bitmap is marked
  // modified, so that a control showing it paints it again.
  void Update();
  // The selection of the attached single-image view: the mask's box (x2, y2 exclusive)
  // when it has set pixels, else the whole image. True when the view has a selection.
  virtual bool GetReSel(std::int32_t& x1, std::int32_t& y1, std::int32_t& x2, std::int32_t& y2, TPoint*& PolySel,
                        std::int32_t& PolySelCount, TRKMask*& Mask);
  // The preview dialog on the selection of a 24-bit image larger than 1 x 1 (false, with
  // nothing opened, otherwise): true when it closed with OK and its result was taken back,
  // with one undo entry "Previews".
  bool DoPreviews(TPreviewEffects Effects);

  // Undo and redo. Positions count from the newest entry, peek indexes from the oldest.
  virtual void SaveUndo(TRKUndoSource Source);
  virtual void Undo();
  virtual void UndoAt(std::int32_t Position);
  virtual void SaveRedo(TRKUndoSource Source);
  virtual void ClearRedo();
  virtual void Redo();
  virtual void RedoAt(std::int32_t Position);
  void SaveUndoCaptioned(const std::string& Caption, TRKUndoSource Source);
  void SaveRedoCaptioned(const std::string& Caption, TRKUndoSource Source);
  void ClearUndo();
  void ClearUndoAt(std::int32_t Position);
  void ClearAllUndo();
  void ClearAllRedo();
  TRKUndoSource UndoPeekAt(std::int32_t Index) const;
  TRKUndoSource RedoPeekAt(std::int32_t Index) const;
  bool CanUndo() const { return UndoCount() > 0; }
  std::int32_t UndoCount() const;
  std::int32_t RedoCount() const;
  // Empty for a position outside the stack; writing there is ignored.
  std::string UndoCaptions(std::int32_t Position) const;
  void SetUndoCaptions(std::int32_t Position, const std::string& Caption);
  std::string RedoCaptions(std::int32_t Position) const;
  std::int32_t UndoLimit() const { return undoLimit_; }
  // Values below 1 count as 1: every save needs a free slot.
  void SetUndoLimit(std::int32_t Limit);

  // Statistics (read only: no undo entry, no Update).
  void GetHistogram(THistogramItem* Hist);
  std::int32_t CalcImageNumColors();
  void CalcDensityHistogram(std::int32_t* RowHist, std::int32_t* ColumnHist, std::int32_t RowScale,
                            std::int32_t ColumnScale);
  std::int32_t GetDominantColor(TRGB& Color);
  bool ComputeImageEquality(TRKBitmap* Other, double& PSNRMin, double& PSNRMax, double& MSEMin, double& MSEMax,
                            double& RMSEMin, double& RMSEMax, double& PeakMin, double& PeakMax, double& MAEMin,
                            double& MAEMax);

  // Hidden data in the low bits of a 24-bit image. Writing returns the data bytes stored,
  // which the carrier's capacity may cut short; reading reports at most the capacity.
  std::int32_t WriteHiddenData(const std::uint8_t* Data, std::int32_t Length);
  std::int32_t WriteHiddenText(const std::string& Text);
  std::int32_t GetHiddenDataSpace();
  std::int32_t ReadHiddenData(std::uint8_t* Buffer, std::int32_t Size);
  std::string ReadHiddenText();

  // Resizes the whole image, whatever the selection; see ResampleImage for the sizes.
  void Resample(std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter FilterType);

  // Painting.
  void Fill(TRGB Color);
  void PaintMark(std::int32_t Interval, TRGB Color);
  void PaintPenMarker(std::int32_t x, std::int32_t y, std::int32_t Width, TColor Color, TColor RefColor,
                      std::int32_t Tolerance);

  bool AutoUndo = true;
  TRKLocation UndoLocation = rkFile;
  TMsgLanguage MsgLanguage = msSystem;
  TPRPreviewsParams PreviewsParams = 0;
  TFont PreviewFont;
  TRKPreviewEvent OnPreview;
  std::string FilterDirectory;
  TRKProgressEvent OnProgress;

 protected:
  // A worker on a raster and a rectangle, x2 and y2 exclusive.
  using TRectWorker = std::function<void(TRKBitmap* Bitmap, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                                         std::int32_t y2)>;
  // Steps shared by every operation: a working raster exists, an attached framework bitmap
  // is wrapped again, and the pixel format is one of Accepted (an empty list accepts all).
  bool PrepareOperation(std::initializer_list<TRKPixelFormat> Accepted);
  void RunOperation(const std::string& Caption, std::initializer_list<TRKPixelFormat> Accepted,
                    const TRectWorker& Worker);
  // GetReSel's rectangle and mask, for operations that need no polygon.
  TWorkerRect SelectionRect(TRKMask*& Mask);

  // Colour and tone, colour depth and channels, and the selection with the clipboard. The
  // depth operations work on the whole image; the channel pictures are new rasters for the
  // caller.
 public:
  void HSLvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Lum);
  void HSVvar(std::int32_t Hue, std::int32_t Sat, std::int32_t Val);
  // About the whole image's channel means, whatever the selection.
  void Contrast(std::int32_t Value);
  void IntensityRGBall(std::int32_t r, std::int32_t g, std::int32_t b);
  void Threshold(TRGB DownLimit, TRGB UpLimit, TRGB DownVal, TRGB UpVal);
  void CastColorRange(TRGB BeginColor, TRGB EndColor, TRGB CastColor);
  void HistAutoEqualize();
  void HistEqualize(TRGB LoColor, TRGB HiColor);
  // rk24RGB only: other formats are refused without an undo entry.
  void GammaCorrect(double Gamma, TRKChannels Channels);
  // rk24RGB and rk1g; other formats get an undo entry and Update without change.
  void Negative();
  void MergeRKBitmap(TRKBitmap* Bitmap, std::int32_t Percent);
  // Any pixel format of the framework bitmap; an empty one changes nothing.
  void Merge(TBitmap* Bitmap, std::int32_t Percent);
  void ConvertToGray();
  void SetTransparentColors(TRGB MinColor, TRGB MaxColor, std::int32_t Alpha);

  // NCol below 3: black and white (rk1g); 3 to 1024: at most NCol colours, still rk24RGB;
  // above: no change.
  void ConvertTo(std::int32_t NCol, TRKDitherMethod DitherMethod);
  // As ConvertTo, the colours used going to Palette (2 entries below 3 colours, else NCol).
  void ConvertToPalette(std::int32_t NCol, TRGB* Palette, TRKDitherMethod DitherMethod);
  void ConvertToBWOrdered();
  void ConvertToBWThreshold(std::int32_t Threshold);
  void ConvertTo24Bit();
  void CalcImagePalette(TRGB* Palette, std::int32_t MaxCol);
  std::unique_ptr<TRKBitmap> GetRGBChannel(std::int32_t Channel);
  std::unique_ptr<TRKBitmap> GetHSVChannel(std::int32_t Channel);
  void GetRGBChannelAll(TRKBitmap* BitmapR, TRKBitmap* BitmapG, TRKBitmap* BitmapB);
  void GetHSVChannelAll(TRKBitmap* BitmapH, TRKBitmap* BitmapS, TRKBitmap* BitmapV);

  // The selection and the clipboard (CF_DIB). Cut, clear and crop fill with Background; a
  // cut leaves the image alone when its pixels could not go onto the clipboard.
  void CopyToClipboard();
  void PasteFromClipboard();
  // (x, y) in client coordinates when the view selects in its client area.
  void PointPasteFromClip(std::int32_t x, std::int32_t y);
  void SelPasteFromClipStretch();
  void SelCopyToClip();
  void SelCutToClip();
  void Clear();
  void ClearSel();
  void CropSel();

 public:
  // Filters and effects: 3 x 3 convolution, Gaussian blur, soft shadow, grey-ranked
  // morphology, bump mapping, lens and wave. Each runs in the operation frame on the
  // selection (the blur, lens and wave on the whole image or the copy of the mask's box);
  // the soft shadow works on the whole raster, of any format, without the selection.
  void ApplyFilter(const TGraphFilter& Filter);
  void ApplyFilterPreset(TRKFilterPresets Preset);
  void Blur(double Radius);
  void AddSoftShadow(double Radius, std::int32_t OffsetX, std::int32_t OffsetY, bool AdaptSize, TColor ShadowColor);
  void Maximum(std::int32_t WindowSize);
  void Minimum(std::int32_t WindowSize);
  void Opening(std::int32_t WindowSize);
  void Closing(std::int32_t WindowSize);
  void BumpMapping(std::int32_t LightX, std::int32_t LightY, std::int32_t LightWidth, std::int32_t LightHeight,
                   std::int32_t Percent, TRGB LightColor);
  void Lens(std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height, double Refraction);
  void Wave(std::int32_t Amplitude, std::int32_t WaveLength, std::int32_t Phase, bool Reflective);

 public:
  // Rotation, mirroring and canvas size. Rotate and Flip take the whole image whatever the
  // selection, with its alpha channel. BackgroundColor -1 means the component's background,
  // as a grey level in grey images.
  void Rotate(double Angle, bool AntiAlias, TRKAntialiasMode AntialiasMode, TColor BackgroundColor);
  void Flip(TFlipDir Dir);
  // Sides of 0 or less change nothing; new area takes the background, new alpha 255.
  void ImageResize(std::int32_t NewWidth, std::int32_t NewHeight, TRKHAlign HAlign, TRKVAlign VAlign);

 public:
  // Edges, skew, 1-bit cleanup and the frequency domain.
  // The whole image becomes its 1-bit edge map, whatever the selection.
  void EdgeDetect_ShenCastan(double Ratio, double Smoothing, std::int32_t WindowSize, std::int32_t ThinFactor,
                             bool DoHysteresis);
  // Degrees; the image is not changed. See SkewDetect.
  double SkewDetection(std::int32_t ResampleWidth, std::int32_t AngleRange, double Precision, bool EdgeDetect);
  void RemoveIsolatedPixels(std::int32_t Colour, std::int32_t Size);
  // kFill with window size 3 on the whole image (or a masked selection's box).
  void RemoveNoise(std::int32_t MaxPasses, bool Invert);
  // The transform of the rk24RGB image, or of a copy stretched to NewWidth x NewHeight (a
  // negative side follows the other; both negative: the image itself). Null without an
  // rk24RGB image, for a size beyond kMaxFtImageSize and for one of no pixels.
  std::unique_ptr<TRKFtImage> FTCreateImage(TRKFtImageType ImageType, std::int32_t NewWidth, std::int32_t NewHeight);
  // The working raster becomes the inverse transform, or the spectrum picture; a transform
  // of no pixels leaves it as it is.
  void FTConvertFrom(const TRKFtImage* FTImage);
  void FTDisplayFrom(const TRKFtImage* FTImage);

 private:
  struct UndoEntry;
  struct UndoStack;

  // Maximum, Minimum, Opening and Closing: their caption's name and the worker's code.
  void Morphology(const char* Name, std::int32_t MorphOp, std::int32_t WindowSize);

  void SaveEntry(UndoStack& Stack, TRKUndoSource Source);
  void SaveEntryCaptioned(UndoStack& Stack, const std::string& Caption, TRKUndoSource Source);
  void RestoreEntry(UndoStack& Stack, std::int32_t Position);

  TColor background_ = 0;
  std::unique_ptr<UndoStack> undo_;
  std::unique_ptr<UndoStack> redo_;
  std::int32_t undoLimit_ = 1;
};
