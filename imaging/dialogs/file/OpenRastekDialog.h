#pragma once
// The library's file-open dialog: the system's open dialog with a preview picture area on
// the right (the selected file in a single-image view, or the frames of a multi-frame file
// as thumbnails) and an information area below the file list. The filter is built from the
// format registry; the chosen files come back in FileName and Files.

#include <cstdint>
#include <functional>
#include <string>

#include "imaging/dialogs/file/RKCommonDialog.h"
#include "imaging/processing/geometry/ResampleFilters.h"
#include "platform/gfx/Rect.h"
#include "platform/rtl/objects/StringList.h"

class TButton;
class TCheckBox;
class TComboBox;
class TIOParamsVals;
class TLabel;
class TPanel;
class TProgressBar;
class TRastekIO;
class TRastekMIO;
class TRastekMView;
class TRastekView;
class TRKView;
class TSpeedButton;

enum TOpenOption : std::uint8_t {
  ofReadOnly,
  ofOverwritePrompt,
  ofHideReadOnly,
  ofNoChangeDir,
  ofShowHelp,
  ofNoValidate,
  ofAllowMultiSelect,
  ofExtensionDifferent,
  ofPathMustExist,
  ofFileMustExist,
  ofCreatePrompt,
  ofShareAware,
  ofNoReadOnlyReturn,
  ofNoTestFileCreate,
  ofNoNetworkButton,
  ofNoLongNames,
  ofOldStyleDialog,
  ofNoDereferenceLinks,
  ofEnableIncludeNotify,
  ofEnableSizing
};
// A set of options, one bit per TOpenOption.
using TOpenOptions = std::uint32_t;
constexpr TOpenOptions OpenOptions(TOpenOption Option) { return TOpenOptions{1} << Option; }
constexpr bool HasOption(TOpenOptions Options, TOpenOption Option) { return (Options & OpenOptions(Option)) != 0; }
// The dialog flag of each option, in the options' order.
DWORD RKOpenOptionFlag(TOpenOption Option);

// The look of the preview view.
enum TRKDBorderStyle : std::uint8_t { rkpsDefault, rkpsCropped, rkpsCropShadow };

using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

class TOpenRastekDialog : public TRKCommonDialog {
 public:
  explicit TOpenRastekDialog(TComponent* Owner);
  ~TOpenRastekDialog() override;

  // True when the user confirmed a choice.
  bool Execute() override;
  // Builds the dialog data, runs it and reads the outcome back.
  virtual BOOL DoExecute(TDialogFunction DialogFunc);

  // While the dialog is open, the full path chosen in it now; else the FileName field.
  AnsiString GetFileName() const;
  // While the dialog is open, the name in its name box; else the FileName field.
  AnsiString GetFileName2() const;
  std::int32_t GetFilterIndex() const { return Handle() ? CurrentFilterIndex : FilterIndex; }
  const AnsiString& InitialDir() const { return initialDir_; }
  void SetInitialDir(const AnsiString& Folder);
  void SetHistoryList(const TStringList& List);
  AnsiString BuildStrFilter() const;
  // The standard controls' rectangle in the dialog window's client coordinates; the whole
  // client area for old-style dialogs; empty without a window.
  virtual TRect GetStaticRect() const;
  // Applies the zoom chooser to the preview view.
  virtual void SetZoom();
  // Reads the chosen names, asks DoCanClose, and forgets the names again.
  bool CanClose(OPENFILENAMEA& DialogData);
  void GetFileNames(OPENFILENAMEA& DialogData);
  void WndProc(TMessage& Message) override;

  TRKDBorderStyle PreviewBorderStyle() const { return previewBorderStyle_; }
  void SetPreviewBorderStyle(TRKDBorderStyle Value);
  TResampleFilter ZoomFilter() const;
  void SetZoomFilter(TResampleFilter Value);
  // Fills the information texts; null clears them.
  void ShowIOParams(const TIOParamsVals* Params);

  AnsiString CurrentFilterPattern;
  bool AutoSetFilter = true;
  bool AlwaysAnimate = false;
  bool AutoAdjustDPI = false;
  bool FilteredAdjustDPI = false;
  TStringList HistoryList;
  TOpenOptions Options = OpenOptions(ofHideReadOnly);
  AnsiString Filter;
  std::int32_t FilterIndex = 1;
  std::int32_t CurrentFilterIndex = 0;
  AnsiString Title;
  AnsiString DefaultExt;
  AnsiString FileName;
  TStringList Files;
  TNotifyEvent OnSelectionChange;
  TNotifyEvent OnFolderChange;
  TNotifyEvent OnTypeChange;
  TCloseQueryEvent OnCanClose;
  AnsiString ExtraFilter;
  bool ShowPreview = true;

  // The file shown in the preview.
  std::int64_t PreviewFileSize = 0;
  std::int32_t PreviewFrameCount = 0;

  // The preview area, owned by the dialog.
  TPanel* PicturePanel = nullptr;
  TLabel* PicLabel1 = nullptr;
  TLabel* PicLabel2 = nullptr;
  TLabel* PicLabel3 = nullptr;
  TPanel* InfoPanel = nullptr;
  TLabel* InfoLabel1 = nullptr;
  TLabel* InfoLabel2 = nullptr;
  TSpeedButton* PreviewButton = nullptr;
  TComboBox* ZoomCombo = nullptr;
  TProgressBar* ProgressBar = nullptr;
  TSpeedButton* PlayButton = nullptr;
  TButton* AdvancedButton = nullptr;
  TCheckBox* PreviewCheck = nullptr;
  TRastekView* RastekView = nullptr;
  TRastekMView* RastekMView = nullptr;
  TRastekIO* RastekIO = nullptr;
  // ---- The multi-frame preview (OpenDialogPreview.cpp). ----
  TRastekMIO* RastekMIO = nullptr;

 protected:
  virtual bool IsSaveDialog() const { return false; }
  virtual bool DoCanClose();
  virtual void DoSelectionChange();
  virtual void DoFolderChange();
  virtual void DoTypeChange();
  void DoShow() override;
  void DoClose() override;
  // Sets the dialog words in MsgLanguage.
  void SetLang();

  void DoCheckPreview(TObject* Sender);
  // Opens the shown image enlarged in a window of its own.
  void PreviewClick(TObject* Sender);
  void PreviewKeyPress(TObject* Sender, char& Key);
  void PlayClick(TObject* Sender);
  void RastekIOProgress(TObject* Sender, std::int32_t Percent);
  // Shows the parameters of frame Index of the multi-frame preview.
  void ImageSelect(TObject* Sender, std::int32_t Index);

 private:
  void BuildPreviewArea();
  // Place the areas' controls within the room the dialog window gives each area.
  void LayoutPictureArea();
  void LayoutInfoArea();
  // The zoom chooser ZoomWidth wide, the buttons after it beside it.
  void PlaceZoomRow(int ZoomWidth);
  // Widens the area beside the file list so that the colours line shows whole in the language.
  void WidenForColorWords(TWinControl& Area);
  // Fills the preview from the file; false when it cannot be shown.
  bool PreviewFile(const AnsiString& Path);
  // Loads every frame into the multi-view; false when none could be read.
  bool PreviewFrames(const AnsiString& Path);
  void ClearPreview();
  void ShowProgressIn(TRKView* View);

  AnsiString initialDir_;
  TRKDBorderStyle previewBorderStyle_ = rkpsDefault;
  bool inSelectionChange_ = false;
  // What the running dialog's data points at; valid until the dialog function returns.
  std::string filterText_;
  std::string fileBuffer_;
  std::string defaultExt_;
  std::string typeDefaultExt_;
};
