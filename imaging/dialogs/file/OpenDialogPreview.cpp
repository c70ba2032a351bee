// The open dialog's preview area: built with the dialog, placed into the dialog window when
// it shows, filled whenever the selection changes.
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <system_error>

#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/dialogs/file/PreviewGlyphs.h"
#include "imaging/dialogs/file/PreviewInfo.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/io/formats/BuiltInFileTypes.h"
#include "imaging/io/formats/FileFormats.h"
#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/multi/RastekMIO.h"
#include "imaging/views/multi/RastekMView.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/StdCtrls.h"
#include "platform/ui/desktop/WinUser.h"

namespace {

// The zoom chooser's entries and their percentages; 0 fits the image into the view.
constexpr std::array<const char*, 11> kZoomNames = {"Fit", "25%", "50%", "75%", "100%", "125%",
                                                    "150%", "175%", "200%", "300%", "400%"};
// Matched to kZoomNames by position: DoShow fills the chooser in that order and SetZoom uses the
// chosen item as an index here, so both arrays must change together.
constexpr std::array<int, 11> kZoomPercents = {0, 25, 50, 75, 100, 125, 150, 175, 200, 300, 400};
// The enlarged preview is never smaller than this.
constexpr int kMinimumPreviewSide = 100;
// The areas' controls keep this far from the areas' edges and from each other.
constexpr int kAreaBorder = 6;
// Parts the views from the labels, the info labels from the controls at their right, and the zoom
// chooser from the first glyph button.
constexpr int kGap = 4;
// A row of text, and the top of the preview views below the zoom row.
constexpr int kRowHeight = 23;
// The glyph buttons reach down to 5 + 23 = 28, so the views start 8 pixels below them.
constexpr int kViewTop = 36;
// The zoom row: the chooser's designed width and height, the glyph buttons' size and the gap
// between them.
constexpr int kZoomTop = 5;
constexpr int kZoomWidth = 50;
constexpr int kZoomHeight = 21;
constexpr int kGlyphButtonWidth = 22;
constexpr int kGlyphButtonHeight = 23;
constexpr int kGlyphButtonGap = 3;

// The new control is left to Owner and not deleted here. A null Parent leaves it without a place
// on screen; DoShow or ShowProgressIn gives it one later.
template <class Control>
Control* Make(TComponent* Owner, const char* Name, TWinControl* Parent, int Left, int Top, int Width, int Height) {
  auto* control = new Control(Owner);
  control->Name = Name;
  if (Parent) control->SetParent(Parent);
  control->SetBounds(Left, Top, Width, Height);
  return control;
}

// The side of the enlarged preview for an image side: at least the minimum, at most the screen.
int PreviewSide(int Image, int Screen) {
  // With a screen side of 1920, an image side of 60 gives 100, 800 stays 800 and 3000 gives 1920.
  // A missing image, passed as 0, gives 100.
  if (Image <= kMinimumPreviewSide) return kMinimumPreviewSide;
  return Image < Screen ? Image : Screen;
}

}  // namespace

// Creates both panels, the views with their readers, and the progress bar, none of them yet placed
// in a window. The sizes given here are provisional: the two layout methods replace them when the
// panels are resized. Every other method here relies on these controls existing.
void TOpenRastekDialog::BuildPreviewArea() {
  InfoPanel = Make<TPanel>(this, "InfoPanel", nullptr, 204, 5, 169, 200);
  InfoPanel->SetBevelOuter(bvNone);
  InfoPanel->SetBorderWidth(6);
  InfoLabel1 = Make<TLabel>(this, "InfoLabel1", InfoPanel, 6, 6, 157, 23);
  InfoLabel2 = Make<TLabel>(this, "InfoLabel2", InfoPanel, 6, 29, 157, 23);
  InfoLabel1->SetAutoSize(false);
  InfoLabel2->SetAutoSize(false);
  AdvancedButton = Make<TButton>(this, "AdvancedButton", InfoPanel, 0, 0, 75, 23);
  AdvancedButton->SetVisible(false);
  PreviewCheck = Make<TCheckBox>(this, "PreviewCheck", InfoPanel, 195, 24, 80, 23);
  PreviewCheck->SetChecked(true);
  PreviewCheck->SetVisible(false);
  // Connected after the initial check mark is set, so DoCheckPreview cannot run while the views it
  // clears do not exist yet.
  PreviewCheck->OnClick = [this](TObject* Sender) { DoCheckPreview(Sender); };
  // Set once all four children exist, because LayoutInfoArea uses each of them.
  InfoPanel->OnResize = [this](TObject*) { LayoutInfoArea(); };

  PicturePanel = Make<TPanel>(this, "PicturePanel", nullptr, 204, 5, 169, 200);
  PicturePanel->SetBevelOuter(bvNone);
  PicturePanel->SetBorderWidth(6);
  PicLabel1 = Make<TLabel>(this, "PicLabel1", PicturePanel, 6, 180, 157, 23);
  PicLabel2 = Make<TLabel>(this, "PicLabel2", PicturePanel, 6, 203, 157, 23);
  PicLabel3 = Make<TLabel>(this, "PicLabel3", PicturePanel, 6, 226, 157, 23);
  for (TLabel* label : {PicLabel1, PicLabel2, PicLabel3}) label->SetAutoSize(false);
  ZoomCombo = Make<TComboBox>(this, "ZoomCombo", PicturePanel, kAreaBorder, kZoomTop, kZoomWidth, kZoomHeight);
  ZoomCombo->SetHint("Zoom");
  ZoomCombo->OnChange = [this](TObject*) { SetZoom(); };

  TBitmap glyph;
  PreviewButton = Make<TSpeedButton>(this, "PreviewButton", PicturePanel, 0, kZoomTop, kGlyphButtonWidth, kGlyphButtonHeight);
  PreviewButton->SetFlat(true);
  PreviewButton->SetEnabled(false);
  RKLoadPreviewGlyph(glyph);
  PreviewButton->SetGlyph(glyph);
  PreviewButton->OnClick = [this](TObject* Sender) { PreviewClick(Sender); };
  PlayButton = Make<TSpeedButton>(this, "PlayButton", PicturePanel, 0, kZoomTop, kGlyphButtonWidth, kGlyphButtonHeight);
  PlayButton->SetFlat(true);
  PlayButton->SetEnabled(false);
  // A group of its own together with AllowAllUp makes the button a toggle: it stays down after one
  // click and comes up with the next. PlayClick reads that state.
  PlayButton->GroupIndex = 1;
  PlayButton->AllowAllUp = true;
  RKLoadPlayGlyph(glyph);
  PlayButton->SetGlyph(glyph);
  PlayButton->OnClick = [this](TObject* Sender) { PlayClick(Sender); };

  // Uses the designed width for now; DoShow repeats it with the width the entries really need.
  PlaceZoomRow(kZoomWidth);

  RastekView = Make<TRastekView>(this, "RastekView", PicturePanel, 6, 36, 139, 133);
  // A double click on the small picture does the same as the preview button.
  RastekView->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int, int) {
    if (Button == mbLeft && (Shift & ssDouble)) PreviewClick(Sender);
  };
  RastekView->SetMouseInteract(miScroll);
  RastekView->SetBackGround(clWhite);
  RastekView->SetBackgroundStyle(rkbsSolid);
  RastekView->SetBorderStyle(bsSingle);
  RastekView->SetCenter(true);
  RastekView->SetZoomFilter(rfFastLinear);
  RastekView->DelayZoomFilter = false;
  RastekView->SetEnableAlphaChannel(true);
  RastekIO = new TRastekIO(this);
  RastekIO->OnProgress = [this](TObject* Sender, std::int32_t Percent) { RastekIOProgress(Sender, Percent); };
  RastekIO->SetAttachedRastek(RastekView);

  // Takes the same place as RastekView. Only one of the two is meant to be seen, and PreviewFile
  // and PreviewFrames switch between them by the kind of file.
  RastekMView = Make<TRastekMView>(this, "RastekMView", PicturePanel, 6, 36, 139, 133);
  RastekMView->SetBorderStyle(bsSingle);
  RastekMView->SetScrollBars(ssHorizontal);
  RastekMView->SetThumbHeight(109);
  RastekMView->SetThumbWidth(100);
  RastekMView->SetBackGround(clWhite);
  RastekMView->SetMouseInteract(mmiScroll | mmiSelect);
  RastekMView->SetKeyInteract(mkiMoveSelected);
  // Selecting a frame, by the user or by SelectSeek in PreviewFrames, is what brings that frame's
  // parameters into the labels.
  RastekMView->OnImageSelect = [this](TObject* Sender, std::int32_t Index) { ImageSelect(Sender, Index); };
  RastekMView->SetVisible(false);
  RastekMIO = new TRastekMIO(this);
  RastekMIO->OnProgress = [this](TObject* Sender, std::int32_t Percent) { RastekIOProgress(Sender, Percent); };
  RastekMIO->SetAttachedMView(RastekMView);

  // Connected last, since the layout touches both views and the three labels.
  PicturePanel->OnResize = [this](TObject*) { LayoutPictureArea(); };

  // Has no parent while idle; ShowProgressIn lends it to the view being loaded and PreviewFile
  // takes it back.
  ProgressBar = Make<TProgressBar>(this, "ProgressBar", nullptr, 0, 55, 127, 19);
  ProgressBar->SetRange(0, 100);
  ProgressBar->SetVisible(false);
}

// For a panel of 169 by 200 the inner width is 157, the labels start at 200 - 6 - 69 = 125 and the
// views get 125 - 4 - 36 = 85 pixels of height. In a panel too low for that, the labels stop at
// kViewTop and the view height becomes 0 rather than negative.
void TOpenRastekDialog::LayoutPictureArea() {
  // The views take what the zoom row above and the three labels below leave of the area.
  const int inner = std::max(PicturePanel->Width() - 2 * kAreaBorder, 0);
  const int labelsTop = std::max(PicturePanel->Height() - kAreaBorder - 3 * kRowHeight, kViewTop);
  const int viewHeight = std::max(labelsTop - kGap - kViewTop, 0);
  RastekView->SetBounds(kAreaBorder, kViewTop, inner, viewHeight);
  RastekMView->SetBounds(kAreaBorder, kViewTop, inner, viewHeight);
  int top = labelsTop;
  for (TLabel* label : {PicLabel1, PicLabel2, PicLabel3}) {
    label->SetBounds(kAreaBorder, top, inner, kRowHeight);
    top += kRowHeight;
  }
}

// The row is chained from left to right, each button placed from its left neighbour's edge, so the
// order of these lines matters.
void TOpenRastekDialog::PlaceZoomRow(int ZoomWidth) {
  ZoomCombo->SetWidth(ZoomWidth);
  PreviewButton->SetLeft(ZoomCombo->Left() + ZoomWidth + kGap);
  PlayButton->SetLeft(PreviewButton->Left() + PreviewButton->Width() + kGlyphButtonGap);
}

void TOpenRastekDialog::WidenForColorWords(TWinControl& Area) {
  // The colours line is the preview's longest in most languages; a true-colour picture's
  // must show whole, whatever the language's word for colours.
  // Measured as the label measures its own caption; it shows none until a file is chosen.
  int widest = 0;
  // Three and four samples of 8 bits stand for true colour without and with a fourth channel; the
  // wider of the two texts decides.
  for (const std::int32_t samples : {3, 4}) {
    PicLabel2->SetCaption(RKColorsText(samples, 8, MsgLanguage));
    widest = std::max(widest, PicLabel2->ContentWidth());
  }
  PicLabel2->SetCaption("");
  TSizeConstraints constraints = Area.Constraints();
  // The limit is only ever raised, so a larger minimum set elsewhere survives. A text 180 pixels
  // wide asks for 192, a border on each side included.
  constraints.MinWidth = std::max(constraints.MinWidth, widest + 2 * kAreaBorder);
  Area.SetConstraints(constraints);
}

void TOpenRastekDialog::LayoutInfoArea() {
  // Advanced and the preview switch stand at the right, one above the other; the labels
  // take the room left of them.
  const int right = InfoPanel->Width() - kAreaBorder;
  const int buttonWidth = std::max(AdvancedButton->ContentWidth(), 75);
  const int checkWidth = PreviewCheck->ContentWidth();
  // One row height serves buttons and labels alike, taken from the tallest, so that a large font
  // does not cut any of them.
  const int row = std::max({kRowHeight, AdvancedButton->ContentHeight(), PreviewCheck->ContentHeight()});
  AdvancedButton->SetBounds(right - buttonWidth, 0, buttonWidth, row);
  PreviewCheck->SetBounds(right - checkWidth, row + 1, checkWidth, row);
  // Hidden controls take no room from the labels. With a panel 400 wide, a button of 75 and a
  // switch of 80, both visible, the button starts at 319 and the switch at 314, which leaves the
  // labels 314 - 4 - 6 = 304 pixels.
  int labelsRight = right;
  if (AdvancedButton->Visible()) labelsRight = std::min(labelsRight, AdvancedButton->Left());
  if (PreviewCheck->Visible()) labelsRight = std::min(labelsRight, PreviewCheck->Left());
  const int labelWidth = std::max(labelsRight - kGap - kAreaBorder, 0);
  InfoLabel1->SetBounds(kAreaBorder, kAreaBorder, labelWidth, row);
  InfoLabel2->SetBounds(kAreaBorder, kAreaBorder + row, labelWidth, row);
}

// Covers the fixed words only. The information labels get their language from MsgLanguage whenever
// ShowIOParams fills them.
void TOpenRastekDialog::SetLang() {
  const TFontCharset charset = CodePageCharset(RKMsgCodePage(MsgLanguage));
  InfoPanel->SetFontCharset(charset);
  PicturePanel->SetFontCharset(charset);
  PreviewButton->SetHint(rkmsg(RKMSG_PREVIEW, MsgLanguage));
  PreviewCheck->SetCaption(rkmsg(RKMSG_PREVIEW, MsgLanguage));
  AdvancedButton->SetCaption(rkmsg(RKMSG_ADVANCED, MsgLanguage) + "...");
  PlayButton->SetHint(rkmsg(RKMSG_ANIMATE, MsgLanguage));
}

// Changes the single-image view only; the frame view keeps its border from BuildPreviewArea.
// DoShow and PreviewFile reset the background colour but not the style, so the choice lasts from
// file to file.
void TOpenRastekDialog::SetPreviewBorderStyle(TRKDBorderStyle Value) {
  previewBorderStyle_ = Value;
  switch (Value) {
    case rkpsDefault:
      RastekView->SetBackgroundStyle(rkbsSolid);
      RastekView->SetBorderStyle(bsSingle);
      break;
    case rkpsCropped:
      RastekView->SetBackgroundStyle(rkbsCropped);
      RastekView->SetBorderStyle(bsNone);
      break;
    case rkpsCropShadow:
      RastekView->SetBackgroundStyle(rkbsCropShadow);
      RastekView->SetBorderStyle(bsNone);
      break;
  }
}

// The small view itself holds the filter, so there is no second copy to keep in step. Both
// accessors need BuildPreviewArea to have run.
TResampleFilter TOpenRastekDialog::ZoomFilter() const { return RastekView->ZoomFilter(); }

void TOpenRastekDialog::SetZoomFilter(TResampleFilter Value) { RastekView->SetZoomFilter(Value); }

void TOpenRastekDialog::DoShow() {
  // Without a handle or a matching window there is nothing to place the panels in, and only the
  // inherited part below runs.
  if (TFileDialogWindow* window = Handle() ? TFileDialogWindow::Find(Handle()) : nullptr) {
    // The dialog window lays out the areas beside and below its standard controls; the
    // panels fill them.
    if (ShowPreview && window->RightArea()) {
      PicturePanel->SetParent(window->RightArea());
      PicturePanel->SetAlign(alClient);
      WidenForColorWords(*window->RightArea());
      // The dialog can be shown more than once, so the old entries go first; otherwise each
      // showing would add all eleven again. Item 0 is "Fit", the zoom every showing starts with.
      ZoomCombo->Clear();
      for (const char* name : kZoomNames) ZoomCombo->Add(name);
      ZoomCombo->SetItemIndex(0);
      // Whichever zoom the user chooses shows whole, at any font size.
      PlaceZoomRow(std::max(kZoomWidth, ZoomCombo->PreferredWidth()));
      RastekView->SetBackGround(clWhite);
      RastekView->SetCenter(true);
      PlayButton->SetDown(false);
      PlayButton->SetEnabled(false);
      RastekMView->SetPlaying(false);
    }
    // An area with nothing to show takes no room.
    if (window->RightArea()) window->RightArea()->SetVisible(ShowPreview);
    // The bottom area stays only if it has something to tell: file information, which needs the
    // preview, or one of the two controls that are hidden by default.
    const bool informs = ShowPreview || AdvancedButton->Visible() || PreviewCheck->Visible();
    if (window->BottomArea()) window->BottomArea()->SetVisible(ExtendedDialog && informs);
    if (ExtendedDialog && window->BottomArea()) {
      InfoPanel->SetParent(window->BottomArea());
      InfoPanel->SetAlign(alClient);
    } else if (!ExtendedDialog) {
      PicLabel1->SetVisible(false);
      PicLabel2->SetVisible(false);
      PicLabel3->SetVisible(false);
      ZoomCombo->SetVisible(false);
    }
  }
  TRKCommonDialog::DoShow();
}

void TOpenRastekDialog::DoClose() {
  TRKCommonDialog::DoClose();
  // No animation, image or word about it outlives the dialog window: the next one opens
  // with nothing selected.
  ClearPreview();
}

// Previews the selected file, or clears the preview when there is none to show, and then tells the
// caller's handler. With ShowPreview off only the handler runs.
void TOpenRastekDialog::DoSelectionChange() {
  // A change reported while a preview is loading or the handler is running is dropped, so
  // PreviewFile never runs inside itself through this path.
  if (inSelectionChange_) return;
  if (!ShowPreview) {
    if (OnSelectionChange) OnSelectionChange(this);
    return;
  }
  inSelectionChange_ = true;
  // Lowers the flag on every way out, including an exception from the handler; a flag left up
  // would stop all later previews.
  struct Guard {
    bool& flag;
    ~Guard() { flag = false; }
  } guard{inSelectionChange_};

  const AnsiString path = GetFileName();
  std::error_code error;
  // The error_code form reports trouble as false instead of throwing, so a folder, a missing file
  // or an empty name simply clears the preview.
  const bool readable = std::filesystem::is_regular_file(path, error);
  bool shown = false;
  if (readable) {
    // A file that cannot be decoded must not break the dialog, so a reader's exception counts as
    // nothing shown. The handler is called outside the try block, and its exceptions reach the
    // caller.
    try {
      shown = PreviewFile(path);
    } catch (const std::exception&) {
      shown = false;
    }
  }
  if (!shown) ClearPreview();
  if (OnSelectionChange) OnSelectionChange(this);
}

void TOpenRastekDialog::ShowProgressIn(TRKView* View) {
  ProgressBar->SetParent(View);
  ProgressBar->SetPosition(0);
  ProgressBar->SetVisible(true);
}

// Returns false when there is nothing worth showing and leaves the cleaning up to
// DoSelectionChange, since by then the views and buttons may be half set.
bool TOpenRastekDialog::PreviewFile(const AnsiString& Path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(Path, error);
  if (error) return false;
  // Stored before any load, because ShowIOParams puts the size into the texts and may already run
  // during the selection of the first frame.
  PreviewFileSize = static_cast<std::int64_t>(size);

  // With the switch off only the file's parameters are read: the labels are filled but no picture
  // is decoded. A file type of 0 counts as nothing known and empties them.
  if (!PreviewCheck->Checked()) {
    RastekIO->ParamsFromFile(Path);
    PreviewFrameCount = 1;
    ShowIOParams(RastekIO->IOParams->FileType != 0 ? RastekIO->IOParams.get() : nullptr);
    return true;
  }
  // The previous file's picture and frames go before the load starts, so they do not stand there
  // while the new file is read.
  RastekView->SetBackGround(clWhite);
  RastekView->Blank();
  RastekView->Update();
  RastekMView->SetPlaying(false);
  RastekMView->SetBackGround(clWhite);
  RastekMView->Clear();
  RastekMView->Update();
  PlayButton->SetDown(false);

  // Hides and detaches the bar on each exit below, the early returns and a reader's exception
  // included.
  struct ProgressScope {
    TProgressBar* bar;
    ~ProgressScope() {
      bar->SetVisible(false);
      bar->SetParent(nullptr);
    }
  } progress{ProgressBar};

  std::int32_t frames = 0;
  if (!RKIsMultiFrameFile(Path, frames)) {
    PlayButton->SetEnabled(false);
    ZoomCombo->SetEnabled(true);
    RastekView->SetVisible(true);
    RastekMView->SetVisible(false);
    ShowProgressIn(RastekView);
    // The JPEG reader decodes at the scale nearest to the view's size.
    RastekIO->IOParams->Width = RastekView->Width();
    RastekIO->IOParams->Height = RastekView->Height();
    RastekIO->IOParams->JPEG_Scale = ioJPEG_AUTOCALC;
    // Copied for every load, because the dialog's two settings can change after the readers were
    // created.
    RastekIO->AutoAdjustDPI = AutoAdjustDPI;
    RastekIO->FilteredAdjustDPI = FilteredAdjustDPI;
    RastekIO->LoadFromFile(Path);
    // A failed load, or one that decoded damaged data (a partial picture), has no image to
    // tell about.
    const TIOParamsVals& params = *RastekIO->IOParams;
    if (RastekIO->Aborting || (params.FileType == rkftJPEG && params.JPEG_WarningCount > 0)) return false;
    PreviewFrameCount = 1;
    ShowIOParams(RastekIO->IOParams.get());
  } else if (!PreviewFrames(Path)) {
    return false;
  }
  // Comes after the load, since fitting depends on the size of the picture now in the view.
  SetZoom();
  PreviewButton->SetEnabled(true);
  const std::string extension = RKLowerExtension(Path);
  const bool animation = extension == ".avi" || (extension == ".gif" && RKGifReadable());
  // Only AVI and readable GIF files start by themselves; another file with several frames waits
  // for the play button.
  if (RastekMView->Visible() && AlwaysAnimate && animation) {
    PlayButton->SetDown(true);
    // PlayClick takes its direction from the button's state, so the button has to be down before
    // this call.
    PlayClick(PlayButton);
  }
  return true;
}

// The multi-frame half of PreviewFile: swaps the views, loads all frames and selects the first. A
// file that yields no frame gives false, and the caller clears up.
bool TOpenRastekDialog::PreviewFrames(const AnsiString& Path) {
  PlayButton->SetEnabled(true);
  ZoomCombo->SetEnabled(false);
  RastekMView->SetVisible(true);
  RastekView->SetVisible(false);
  ShowProgressIn(RastekMView);
  RastekMIO->AutoAdjustDPI = AutoAdjustDPI;
  RastekMIO->FilteredAdjustDPI = FilteredAdjustDPI;
  RastekMIO->LoadFromFile(Path);
  // Has to be set before SelectSeek: the selection runs ImageSelect, and ShowIOParams then writes
  // this count into the texts.
  PreviewFrameCount = RastekMIO->GetParamsCount();
  if (RastekMView->GetImageCount() == 0) return false;
  // Selecting the first frame shows its parameters.
  RastekMView->SelectSeek(iskFirst);
  return true;
}

// The common empty state, used after a failed preview and on closing. It works whichever of the
// two views is visible, since it empties both.
void TOpenRastekDialog::ClearPreview() {
  ShowIOParams(nullptr);
  PreviewButton->SetEnabled(false);
  ZoomCombo->SetEnabled(false);
  PlayButton->SetEnabled(false);
  PlayButton->SetDown(false);
  RastekView->Blank();
  RastekMView->SetPlaying(false);
  RastekMView->Clear();
}

// Fills the picture labels and the information labels from one set of texts, so the two areas
// always agree. Null leaves all five empty.
void TOpenRastekDialog::ShowIOParams(const TIOParamsVals* Params) {
  const TPreviewInfoTexts texts =
      Params ? RKPreviewInfoTexts(*Params, PreviewFrameCount, PreviewFileSize, MsgLanguage) : TPreviewInfoTexts{};
  PicLabel1->SetCaption(texts.PicLabel1);
  PicLabel2->SetCaption(texts.PicLabel2);
  PicLabel3->SetCaption(texts.PicLabel3);
  InfoLabel1->SetCaption(texts.InfoLabel1);
  InfoLabel2->SetCaption(texts.InfoLabel2);
}

void TOpenRastekDialog::SetZoom() {
  // The chooser's change handler is connected before RastekView is created, hence the test for
  // both.
  if (!ZoomCombo || !RastekView) return;
  const int item = ZoomCombo->ItemIndex();
  // The chooser has index -1 while no entry is selected; the current zoom is then kept.
  if (item < 0 || item >= static_cast<int>(kZoomPercents.size())) return;
  const int percent = kZoomPercents[static_cast<std::size_t>(item)];
  if (percent != 0) {
    RastekView->SetZoom(percent);
  } else {
    RastekView->Fit();
  }
}

void TOpenRastekDialog::PlayClick(TObject*) {
  // The button's state is the only source here, so a user's click and the automatic start in
  // PreviewFile take the same path. While frames play, enlarging and zooming are off.
  RastekMView->SetPlaying(PlayButton->Down());
  PreviewButton->SetEnabled(!PlayButton->Down());
  ZoomCombo->SetEnabled(!PlayButton->Down());
}

void TOpenRastekDialog::RastekIOProgress(TObject*, std::int32_t Percent) { ProgressBar->SetPosition(Percent); }

void TOpenRastekDialog::ImageSelect(TObject*, std::int32_t Index) { ShowIOParams(RastekMIO->GetParams(Index)); }

// Switching on previews the current selection again. Switching off empties pictures and labels at
// once; the next selection brings the labels back through the parameters-only branch of
// PreviewFile.
void TOpenRastekDialog::DoCheckPreview(TObject*) {
  if (PreviewCheck->Checked()) {
    DoSelectionChange();
    return;
  }
  ShowIOParams(nullptr);
  RastekView->SetBackGround(clWhite);
  RastekView->Blank();
  RastekView->SetZoom(100);
  PlayButton->SetDown(false);
  RastekMView->SetPlaying(false);
  RastekMView->SetBackGround(clWhite);
  RastekMView->Clear();
  PreviewButton->SetEnabled(false);
  ZoomCombo->SetEnabled(false);
}

void TOpenRastekDialog::PreviewKeyPress(TObject* Sender, char& Key) {
  // 27 is the Escape character. The form sees it before the focused view does because KeyPreview
  // is on.
  if (Key == 27) static_cast<TForm*>(Sender)->Close();
}

// Shows the current picture or frame in a sizeable window of its own and returns when that is
// closed. A single image is read from the file again, while a frame is taken from the frame view
// as it is.
void TOpenRastekDialog::PreviewClick(TObject*) {
  const bool single = RastekView->Visible();
  TBitmap* frame = single ? nullptr : RastekMView->Visible() ? RastekMView->GetFBitmap() : nullptr;
  // Nothing shown, nothing to enlarge.
  if (single ? RastekView->GetIsEmpty() : !frame || frame->Width() == 0) return;

  // The form owns the view and the reader created below, so destroying it at the end of this
  // method, or on an exception, takes them along.
  auto form = std::make_unique<TForm>(this);
  form->Name = "PreviewForm";
  form->SetCaption(": " + GetFileName());
  form->SetBorderStyle(bsSizeable);
  form->KeyPreview = true;
  TForm* shown = form.get();
  form->OnKeyPress = [this, shown](TObject*, char& Key) { PreviewKeyPress(shown, Key); };
  auto* view = new TRastekView(form.get());
  view->Name = "RastekView";
  view->SetParent(form.get());
  view->SetAlign(alClient);
  view->SetMouseInteract(miZoom | miScroll);
  if (single) {
    // The small view may hold the picture decoded at a fraction of its size: the enlarged
    // one reads the file whole, or shows what the small one has when that fails.
    auto* full = new TRastekIO(form.get());
    full->SetAttachedRastek(view);
    full->AutoAdjustDPI = AutoAdjustDPI;
    full->FilteredAdjustDPI = FilteredAdjustDPI;
    bool loaded = false;
    try {
      full->LoadFromFile(GetFileName());
      // A load can also end early without an exception; Aborting tells of that case, and the small
      // view's picture is used then too.
      loaded = !full->Aborting;
    } catch (const std::exception&) {
      loaded = false;
    }
    if (!loaded) view->Assign(RastekView);
  } else {
    view->Assign(frame);
  }
  view->SetBackGround(clWhite);
  view->SetBackgroundStyle(rkbsSolid);
  view->SetCenter(true);
  view->SetScrollBars(ssBoth);

  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  const int width = PreviewSide(view->GetRKBitmap() ? view->GetRKBitmap()->Width : 0, screenWidth);
  const int height = PreviewSide(view->GetRKBitmap() ? view->GetRKBitmap()->Height : 0, screenHeight);
  form->SetClientSize(width, height);
  // Centres the window: an 800 by 600 image on a 1920 by 1080 screen goes to 560, 240. A side as
  // long as the screen gives 0.
  form->SetBounds((screenWidth - width) / 2, (screenHeight - height) / 2, width, height);
  form->ShowModal();
}
