#pragma once
// The "Parameters preview" dialog: edits the save parameters of one image for one of eight
// formats on a working copy, shows the image as it will look once saved beside the source,
// and the original and encoded sizes. OK and Apply write the active page's parameters into
// Params; Cancel writes nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "imaging/dialogs/PageRows.h"
#include "imaging/dialogs/params/ParamsPreviewRules.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/model/support/MsgWords.h"
#include "imaging/processing/component/RastekProc.h"
#include "imaging/views/single/RastekView.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/StdCtrls.h"
#include "platform/ui/controls/TrackBars.h"
#include "platform/ui/dialogs/ColorDialog.h"

// The pages, in the order of their tabs.
enum TParamsPage : std::int32_t {
  pgJPEG1, pgJPEG2, pgTIFF1, pgTIFF2, pgGIF1, pgGIF2, pgBMP, pgPCX, pgPNG, pgTGA, pgJ2000, pgCount
};

// A translatable text of a format page.
struct TParamsPageText;

class TfIOPreviews : public TForm {
 public:
  explicit TfIOPreviews(TComponent* Owner);
  ~TfIOPreviews() override;

  // Set by the opener.
  TIOParamsVals* Params = nullptr;
  bool SimplifiedParamsDialogs = false;
  bool DefaultLockPreview = false;
  TRKDitherMethod DefaultDitherMethod = rkThreshold;

  // False exactly when the set is ppAUTO alone once the record's page is added.
  bool SetPreviewParams(TPreviewParams Value);
  void SetLanguage(TMsgLanguage Language);
  static bool HasTIFFLZW();

  // The working-copy cycle.
  void ResetParameters();
  void ApplyParameters();
  // Encodes the source with the active page's parameters and shows the result in View.
  void applyAct(TRastekView* View);
  // Writes the active page's working copy into Params.
  void WriteParameters();

  // Sets up the pages once, the first time the form becomes active.
  void FormActivate();
  void PageControl1Change();
  void PageControl1Changing();
  void Rastek1ViewChange();
  void SpeedButton1Click();
  void Button1Click();
  void Button3Click();
  void Button4Click();
  void Progress(std::int32_t per);
  // The active page, pgCount when none.
  TParamsPage ActivePage() const;
  TTabSheet* Page(TParamsPage Which) const { return pages_[Which].Sheet; }

  TPanel* Panel2;
  TLabel* Label1;
  TLabel* Label2;
  TRastekView* Rastek1;
  TRastekView* Rastek2;
  TProgressBar* ProgressBar1;
  TPageControl* PageControl1;
  TButton* Button1;
  TButton* Button2;
  TButton* Button3;
  TButton* Button4;
  TSpeedButton* SpeedButton1;
  // The PNG and TGA backgrounds' colour choice while no preview palette exists.
  TColorDialog* ColorDialog1;

  // JPEG, full and simplified.
  TEdit* Edit22;
  TTrackBar* TrackBar13;
  TComboBox* ComboBox13;
  TComboBox* ComboBox1;
  TEdit* Edit23;
  TUpDown* UpDown11;
  TCheckBox* CheckBox2;
  TCheckBox* CheckBox3;
  TEdit* Edit16;
  TTrackBar* TrackBar2;
  // JPEG 2000.
  TEdit* Edit15;
  TTrackBar* TrackBar1;
  TComboBox* ComboBox15;
  // TIFF, full and simplified.
  TComboBox* ComboBox2;
  TEdit* Edit1;
  TComboBox* ComboBox3;
  TComboBox* ComboBox4;
  TEdit* Edit4;
  TEdit* Edit5;
  TEdit* Edit6;
  TEdit* Edit7;
  TEdit* Edit8;
  TEdit* Edit2;
  TEdit* Edit3;
  TComboBox* ComboBox16;
  TComboBox* ComboBox17;
  // GIF, full and simplified.
  TComboBox* ComboBox5;
  TEdit* Edit9;
  TCheckBox* CheckBox4;
  TLabel* Label34;
  TPanel* Panel3;
  TCheckBox* CheckBox5;
  TPanel* Panel4;
  TEdit* Edit10;
  TEdit* Edit11;
  TEdit* Edit12;
  TComboBox* ComboBox18;
  // BMP, PCX.
  TComboBox* ComboBox6;
  TComboBox* ComboBox7;
  TComboBox* ComboBox8;
  TComboBox* ComboBox9;
  // PNG.
  TComboBox* ComboBox10;
  TPanel* Panel1;
  TComboBox* ComboBox11;
  TCheckBox* CheckBox6;
  TComboBox* ComboBox12;
  TGroupBox* GroupBox3;
  TLabel* Label54;
  // TGA.
  TComboBox* ComboBox14;
  TPanel* Panel5;
  TLabel* Label63;
  TCheckBox* CheckBox1;
  TEdit* Edit13;
  TEdit* Edit14;
  TLabel* Label64;
  TLabel* Label65;
  // JPEG 2000's photometric caption.
  TLabel* Label71;

  // The size labels of a page: captions and values.
  TLabel* OriginalCaption(TParamsPage Which) const { return pages_[Which].OriginalCaption; }
  TLabel* OriginalValue(TParamsPage Which) const { return pages_[Which].OriginalValue; }
  TLabel* CompressedValue(TParamsPage Which) const { return pages_[Which].CompressedValue; }

  // The working copy: the edited fields of every format, and the colour choices.
  std::unique_ptr<TIOParamsVals> Work;
  std::int32_t GIFBits = 8;
  std::int32_t BMPColors = 4;
  std::int32_t PCXColors = 3;
  std::int32_t PNGColors = 2;
  std::int32_t TGAColors = 2;

  // Encodes and decodes the previews; its record keeps what no page sets between runs.
  TRastekIO* PreviewIO;
  TRastekProc* PreviewProc;
  AnsiString PaletteCancelCaption = "&Cancel";

  // The colour pickers of the GIF, PNG and TGA pages; a palette pick that is cancelled
  // keeps the colour. Picking runs the preview first when there is no palette yet.
  void Panel3Click();
  void Panel4Click();
  void Panel1Click();
  void Panel5Click();

  // Page handlers.
  void Edit22Change();
  void TrackBar13Change();
  void Edit16Change();
  void TrackBar2Change();
  void Edit15Change();
  void TrackBar1Change();
  void ComboBox2Click(TObject* Sender);
  void ComboBox16Change(TObject* Sender);
  void ComboBox5Click();
  void ComboBox18Change();
  void ComboBox6Change();
  void ComboBox8Change();
  void ComboBox10Change();
  void ComboBox14Click();

 private:
  struct PageLabels {
    TTabSheet* Sheet = nullptr;
    TLabel* OriginalCaption = nullptr;
    TLabel* CompressedCaption = nullptr;
    TLabel* OriginalValue = nullptr;
    TLabel* CompressedValue = nullptr;
    // The page's own controls, beside or above its sizes.
    std::vector<TRowBlock> Rows;
  };

  void BuildPages();
  void BuildJPEGPages();
  void BuildTIFFPages();
  void BuildGIFPages();
  void BuildSimplePages();
  TTabSheet* NewPage(TParamsPage Which, const char* Caption);
  void ShowPage(TParamsPage Which, bool Show);
  // Places every page's controls for the current texts and font; the pages and the form
  // grow when the rows need more height than they have.
  void LayOutPages();
  // The views' designed top, below their captions, and the buttons' designed left edge.
  static constexpr int kViewsTop = 22;
  static constexpr int kButtonsLeft = 552;
  // The edit's number within Min..Max (Default when it holds none); a number beyond the
  // range is replaced in the edit by the one that is used.
  std::int32_t EditNumber(TEdit* Edit, std::int32_t Default, std::int32_t Min, std::int32_t Max);
  void ApplyPage(TParamsPage Which);
  void ResetColorChoices();
  void PreviewIfLocked();
  void EnableApply() { Button4->SetEnabled(true); }
  void ShowCompressedSize(std::initializer_list<TParamsPage> Which, std::int64_t Bytes, bool Failed);
  void ReducePalette(TRastekView* View);
  void ReduceColors(TRastekView* View, std::int32_t Colors);
  // Shows the palette of the last preview, at most Colors entries of it; true when a colour
  // was picked into Color.
  bool PickFromPalette(std::int32_t Colors, TRGB& Color);
  void PickColor(TRGB& Color, std::int32_t Colors);
  void PickBackground(TRGB& Color);

  std::array<PageLabels, pgCount> pages_{};
  // The pages' translatable controls and their words (the entries live in the pages' file).
  std::vector<std::pair<TControl*, const TParamsPageText*>> pageTexts_;
  TPreviewParams pages_set_ = 0;
  bool ControlsReady = false;
  bool activated_ = false;
  std::int32_t ProgressOffset = 0;
  std::int32_t ProgressDivisor = 1;
};

// The opener's steps shared by the single- and the multi-image I/O component.
struct TParamsPreviewOpening {
  TComponent* Owner = nullptr;
  TIOParamsVals* Params = nullptr;
  TBitmap* Source = nullptr;
  TPreviewParams Pages = 0;
  bool LockPreview = false;
  bool ApplyButton = false;
  bool Simplified = false;
  TRKDitherMethod Dither = rkThreshold;
  TMsgLanguage Language = msSystem;
  const TFont* Font = nullptr;
  // Runs after the page set is accepted and before the dialog shows.
  std::function<void(TfIOPreviews& Form)> BeforeShow;
};
// True when the dialog was confirmed with OK.
bool RunParamsPreview(const TParamsPreviewOpening& Opening);
