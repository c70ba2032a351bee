#pragma once
// The processing preview dialog: a source view with the part of the image to process, a
// result view with a live preview of one of twelve operations, one page per operation.
//
// The preview runs on a snapshot of what the source view shows at screen scale, kept as the
// newest undo entry of the result view's own processing component: every preview undoes to
// it and applies the page's operation again. "<<" applies the operation to the source within
// the dialog; OK applies it to the source at full size for the opener to take back.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imaging/dialogs/PageRows.h"
#include "imaging/dialogs/controls/HSVBox.h"
#include "imaging/dialogs/controls/HistogramBox.h"
#include "imaging/dialogs/controls/RulerBox.h"
#include "imaging/model/support/MsgWords.h"
#include "imaging/model/support/ProgressRec.h"
#include "imaging/model/support/RGB.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/processing/fft/FtImage.h"
#include "imaging/processing/filters/Convolution.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/ListBoxes.h"
#include "platform/ui/controls/StdCtrls.h"
#include "platform/ui/controls/TrackBars.h"

// The page tags, also the pages' bits in TPreviewEffects.
enum TPreviewPage : int {
  ppContrast = 1,
  ppHSL = 2,
  ppRGB = 3,
  ppUserFilter = 4,
  ppHSV = 5,
  ppEqualization = 6,
  ppBumpMap = 7,
  ppLens = 8,
  ppWave = 9,
  ppMorph = 10,
  ppRotate = 11,
  ppFFT = 12
};

// The side lengths of the frequency-domain thumbnail of a Width x Height image: the longer
// side 128, the other in proportion, never below 1.
void FtThumbnailSize(std::int32_t Width, std::int32_t Height, std::int32_t& ThumbWidth, std::int32_t& ThumbHeight);
// The rotation edit's text in degrees: a point or a comma as the decimal separator; text
// that is not a finite number gives Default; the result is held to -180 .. 180.
double ReadRotateAngle(const AnsiString& Text, double Default);

class TfPreviews : public TForm {
 public:
  explicit TfPreviews(TComponent* Owner);
  ~TfPreviews() override;

  // Set by the opener.
  TPreviewEffects Effects = 0;
  bool DefaultLockPreview = false;
  TRKProgressEvent OnProgress;
  TRastekProc* Proc = nullptr;
  TTabSheet* InitialPage = nullptr;
  // The folder the filter file dialogs start in.
  std::string FilterFolder;

  void SetLanguage(TMsgLanguage Language);
  TMsgLanguage Language() const { return language_; }
  void ResetParameters(bool All);
  // A new snapshot, then a preview.
  void CopyOrg();
  // Applies to the source, then a new snapshot.
  void CopyModToOrg();
  // The active page's operation on View.
  void applyAct(TRastekView* View);
  void LoadFilt();
  // The active page's tag, 0 without one.
  int ActiveTag() const;
  TTabSheet* Page(int Tag) const { return pages_[Tag - 1]; }
  void ActivatePage(int Tag);

  // Handlers of the frame.
  void FormActivate(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void Rastek1ViewChange(TObject* Sender, std::int32_t Change);
  void Rastek2MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Button1Click(TObject* Sender);
  void Button3Click(TObject* Sender);
  void Button6Click(TObject* Sender);
  void SpeedButton1Click(TObject* Sender);

  // The user filter's file: load (false, with the kernel and the edits as they were and a
  // message shown, for a file that holds no 3 x 3 kernel) and save.
  bool LoadFilterFile(const std::string& FileName);
  void SaveFilterFile(const std::string& FileName);

  // The frame.
  TLabel* Label1;
  TLabel* Label2;
  TRastekView* Rastek1;
  TRastekView* Rastek2;
  TButton* Button6;
  TButton* Button1;
  TButton* Button2;
  TButton* Button3;
  TSpeedButton* SpeedButton1;
  TPageControl* PageControl1;

  // Contrast.
  TEdit* Edit1;
  TTrackBar* TrackBar1;
  TEdit* Edit21;
  TTrackBar* TrackBar12;
  TLabel* Label3;
  TLabel* Label22;
  // HSV.
  TEdit* Edit19;
  TTrackBar* TrackBar9;
  TEdit* Edit18;
  TTrackBar* TrackBar10;
  TEdit* Edit17;
  TTrackBar* TrackBar11;
  THSVBox* HSVBox3;
  THSVBox* HSVBox1;
  // HSL.
  TEdit* Edit4;
  TTrackBar* TrackBar2;
  TEdit* Edit2;
  TTrackBar* TrackBar3;
  TEdit* Edit3;
  TTrackBar* TrackBar5;
  // RGB.
  TEdit* Edit7;
  TTrackBar* TrackBar6;
  TEdit* Edit6;
  TTrackBar* TrackBar7;
  TEdit* Edit5;
  TTrackBar* TrackBar8;
  // User filter: FilterEdits[i] edits Filter entry i (0 .. 8 row by row, 9 the divisor).
  std::array<TEdit*, 10> FilterEdits;
  TButton* Button4;
  TButton* Button5;
  TListBox* ListBox1;
  // Equalization.
  TRulerBox* RulerBox2;
  THistogramBox* HistogramBox1;
  TRulerBox* RulerBox1;
  TLabel* Label16;
  TLabel* Label17;
  TLabel* Label20;
  TLabel* Label21;
  TCheckListBox* CheckListBox1;
  TSpeedButton* SpeedButton3;
  // Bump map.
  TEdit* Edit22;
  TEdit* Edit23;
  TEdit* Edit24;
  TEdit* Edit25;
  TEdit* Edit26;
  THSVBox* HSVBox2;
  // Lens.
  TEdit* Edit27;
  TEdit* Edit28;
  TEdit* Edit29;
  TEdit* Edit30;
  TEdit* Edit31;
  // Wave.
  TEdit* Edit32;
  TEdit* Edit33;
  TEdit* Edit34;
  TCheckBox* CheckBox2;
  // Morph filters.
  TListBox* ListBox2;
  TEdit* Edit35;
  // Rotate.
  TEdit* EditRotate;
  TTrackBar* TrackBarRotate;
  TSpeedButton* SpeedButtonFlipHor;
  TSpeedButton* SpeedButtonFlipVer;
  // FFT.
  TRastekView* RastekView1;
  TProgressBar* ProgressBar1;
  TButton* Clear;
  TButton* Button7;
  TCheckBox* CheckBox1;
  TRastekProc* RastekProc2;

  // The pages' parameters.
  std::int32_t Contrast = 0, Brightness = 0, MeanR = 0, MeanG = 0, MeanB = 0;
  std::int32_t HSLHue = 0, HSLSat = 0, HSLLum = 0;
  std::int32_t RedOffset = 0, GreenOffset = 0, BlueOffset = 0;
  TGraphFilter Filter{};
  std::int32_t HSVHue = 0, HSVSat = 0, HSVVal = 0;
  TRGB ThresholdLow{}, ThresholdHigh{}, EqualizeLow{}, EqualizeHigh{};
  std::int32_t BumpX = 0, BumpY = 0, BumpWidth = 0, BumpHeight = 0, BumpMixing = 0;
  TRGB BumpColor{};
  std::int32_t LensX = 0, LensY = 0, LensWidth = 0, LensHeight = 0;
  double LensRefraction = 1.7;
  std::int32_t WaveAmplitude = 10, WaveLength = 10, WavePhase = 0;
  bool WaveReflective = false;
  std::int32_t MorphFilter = 0, MorphWindow = 1;
  double RotateAngle = 0;
  std::unique_ptr<TRKFtImage> FtImage;

 private:
  friend struct PreviewsPageHandlers;
  // Builds the pages (PreviewsPages.cpp).
  void CreatePages();
  // Places every page's controls for the current texts and font; the pages and the form
  // grow when the rows need more height than they have.
  void LayOutPages();
  // The source and result views side by side between these edges, below their captions, "<<"
  // in the gap between them.
  static constexpr int kViewsTop = 20;
  static constexpr int kViewsLeft = 8;
  static constexpr int kViewsRight = 427;
  static constexpr int kViewsGap = 37;
  // The views, and "<<" between them, for the captions in the current font.
  void PlaceViews();
  TPageRows& Rows(int Tag) { return pageRows_[static_cast<std::size_t>(Tag - 1)]; }
  void SetPagesLanguage(TMsgLanguage Language);
  void SetPageDefaults(int Tag);
  void ApplyPage(int Tag, TRastekView* View);
  // Undo to the snapshot, preview, paint: when the lock is down, or always.
  void PreviewCycle();
  void PreviewWhenLocked();
  // Mouse interaction of the source view by the page's tag.
  void SetSourceInteraction();
  // A position or length of the source image, as the preview shows it.
  std::int32_t PreviewX(std::int32_t x) const;
  std::int32_t PreviewY(std::int32_t y) const;
  std::int32_t PreviewLength(std::int32_t Length) const;
  TProgressRec ProgressRecord();
  void ApplyFft(TRastekView* View);
  void RebuildFtImage();
  void ThresholdRulerChange(TRulerBox* Ruler, TLabel* LowLabel, TLabel* HighLabel, TRGB& Low, TRGB& High, int Grip);

  bool ControlsReady = false;
  bool FilterReady = false;
  bool ApplyingToSource = false;
  bool activated_ = false;
  // Texts of the pages' unnamed labels and group boxes.
  struct PageWord {
    TControl* control;
    TMsgLanguageWords word;
    std::string prefix;
    std::string suffix;
  };
  std::vector<PageWord> words_;
  std::array<bool, 12> PageVisited{};
  std::array<TTabSheet*, 12> pages_{};
  std::array<TPageRows, 12> pageRows_{};
  TMsgLanguage language_ = msSystem;
};
