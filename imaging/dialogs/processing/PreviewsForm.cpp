/*
 * Runs a dialog that previews one image operation at a time and finally applies it to the source.
 * Each change of page or source view leads to CopyOrg, which draws the visible source into the
 * result view, saves that as the undo entry and applies the active page. Later previews undo to
 * that entry first, so effects do not pile up. ControlsReady is lowered while code writes into
 * controls, so that their handlers stay quiet. Pages are stored by tag but shown in the order of
 * kPageOrder, so the two numbers must not be mixed.
 */
#include "imaging/dialogs/processing/PreviewsForm.h"

#include <algorithm>
#include <cmath>

#include "imaging/dialogs/PlaceControl.h"
#include "imaging/dialogs/ScreenCentre.h"
#include "imaging/dialogs/file/PreviewGlyphs.h"
#include "imaging/processing/color/ColorSpaces.h"
#include "imaging/processing/geometry/AreaResample.h"
#include "platform/gfx/Bitmap.h"

namespace {

// The page control's order of the pages, by tag; a page's bit in TPreviewEffects is its
// place in this order plus one.
constexpr int kPageOrder[12] = {ppContrast, ppHSV, ppHSL, ppRGB, ppUserFilter, ppEqualization,
                                ppBumpMap, ppLens, ppWave, ppMorph, ppRotate, ppFFT};

}  // namespace

void FtThumbnailSize(std::int32_t Width, std::int32_t Height, std::int32_t& ThumbWidth, std::int32_t& ThumbHeight) {
  constexpr std::int32_t kSide = 128;
  // The 1 keeps the divisor above zero for an empty image. A 1000 x 500 image gives 128 x 64,
  // while 10000 x 10 would give a height of 0 and is raised to 1.
  const std::int32_t longer = std::max({Width, Height, 1});
  // A very long, thin image must still give a thumbnail of at least one pixel a side.
  ThumbWidth = Width >= Height ? kSide : std::max(1, static_cast<std::int32_t>(std::int64_t{Width} * kSide / longer));
  ThumbHeight = Height > Width ? kSide : std::max(1, static_cast<std::int32_t>(std::int64_t{Height} * kSide / longer));
}

TfPreviews::TfPreviews(TComponent* Owner) : TForm(Owner) {
  SetCaption("Previews");
  SetBorderStyle(bsDialog);
  SetClientSize(521, 390);
  Label1 = PlaceControl<TLabel>(this, kViewsLeft, 4, 60, 13);
  Label1->SetCaption("Source:");
  // With the current edges this is (427 - 8 - 37) / 2 = 191, so the source spans 8 to 199 and the
  // result 236 to 427, with the 33 wide button in the gap.
  const int viewWidth = (kViewsRight - kViewsLeft - kViewsGap) / 2;
  Label2 = PlaceControl<TLabel>(this, kViewsRight - viewWidth, 4, 60, 13);
  Label2->SetCaption("Result:");
  Rastek1 = PlaceControl<TRastekView>(this, kViewsLeft, kViewsTop, viewWidth, 135);
  Rastek1->SetCursor(crRKHand);
  Rastek1->SetMouseInteract(miZoom | miScroll);
  Rastek1->OnViewChange = [this](TObject* Sender, std::int32_t Change) { Rastek1ViewChange(Sender, Change); };
  Rastek2 = PlaceControl<TRastekView>(this, kViewsRight - viewWidth, kViewsTop, viewWidth, 135);
  Rastek2->SetCursor(crRKCross);
  Rastek2->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
    Rastek2MouseUp(S, B, Sh, X, Y);
  };
  // Copies the handler assigned just above, so that assignment must come first. Press and release
  // both take the position, and the release has the last word.
  Rastek2->OnMouseUp = Rastek2->OnMouseDown;
  Button6 = PlaceControl<TButton>(this, 201, 76, 33, 25);
  Button6->SetCaption("<<");
  Button6->SetHint("Copy Result to Source");
  Button6->OnClick = [this](TObject* Sender) { Button6Click(Sender); };
  Button1 = PlaceControl<TButton>(this, 433, 20, kButtonWidth, 25);
  Button1->SetCaption("OK");
  Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
  Button1->ModalResult = mrOk;
  DefaultControl = Button1;
  Button2 = PlaceControl<TButton>(this, 433, 52, kButtonWidth, 25);
  Button2->SetCaption("Cancel");
  Button2->ModalResult = mrCancel;
  Button2->SetCancel(true);
  Button3 = PlaceControl<TButton>(this, 433, 100, kButtonWidth, 25);
  Button3->SetCaption("&Preview");
  Button3->OnClick = [this](TObject* Sender) { Button3Click(Sender); };
  SpeedButton1 = PlaceControl<TSpeedButton>(this, 433, 130, 25, 25);
  SpeedButton1->GroupIndex = 2;
  SpeedButton1->AllowAllUp = true;
  SpeedButton1->SetHint("Lock preview");
  TBitmap lock;
  RKLoadLockGlyph(lock);
  SpeedButton1->SetGlyph(lock);
  SpeedButton1->OnClick = [this](TObject* Sender) { SpeedButton1Click(Sender); };
  PageControl1 = PlaceControl<TPageControl>(this, 8, 164, 505, 218);
  // Creating the sheets in display order fixes their page index, while the array slot follows the
  // tag: ppHSV, tag 5, becomes the second tab but sits in pages_[4].
  for (int place = 0; place < 12; ++place) {
    pages_[kPageOrder[place] - 1] = new TTabSheet(PageControl1);
  }
  CreatePages();
  LayOutPages();
  // Without this, an operation on the result could save an undo entry of its own, and Undo would
  // no longer lead back to the snapshot.
  Rastek2->GetRastekProc()->AutoUndo = false;
  Rastek2->GetRastekProc()->UndoLocation = rkMemory;
  // Chosen before OnChange is attached, so that building the frame does not start a snapshot and
  // preview.
  PageControl1->SetActivePageIndex(0);
  PageControl1->OnChange = [this](TObject* Sender) { PageControl1Change(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
}

TfPreviews::~TfPreviews() = default;

int TfPreviews::ActiveTag() const {
  const int index = PageControl1->ActivePageIndex();
  for (int tag = 1; tag <= 12; ++tag) {
    if (pages_[tag - 1]->PageIndex() == index) return tag;
  }
  return 0;
}

// Calls the change handler itself, so the page's defaults, mouse mode and snapshot are up to date
// on return.
void TfPreviews::ActivatePage(int Tag) {
  PageControl1->SetActivePageIndex(Page(Tag)->PageIndex());
  PageControl1Change(PageControl1);
}

void TfPreviews::FormActivate(TObject* /*Sender*/) {
  // Once per run: a window coming back to the front (after a message box, a file dialog)
  // must not bring the pages back to their defaults.
  if (activated_) return;
  activated_ = true;
  ApplyingToSource = false;
  ControlsReady = true;
  ResetParameters(true);
  SpeedButton1->SetDown(DefaultLockPreview);
  Button3->SetEnabled(!SpeedButton1->Down());
  HistogramBox1->SetAIEP(Rastek2->GetRastekProc());
  // The opener sets the font after the texts: the pages are placed for both.
  LayOutPages();
  PageControl1->SetVisible(false);
  const bool all = (Effects & peAll) != 0;
  for (int place = 0; place < 12; ++place) {
    // The bit follows the tab's place, not its tag: ppHSV has tag 5 but place 1, so it is shown by
    // bit 2, the value 4.
    pages_[kPageOrder[place] - 1]->SetTabVisible(all || (Effects & (1u << (place + 1))) != 0);
  }
  // The opener's choice wins; otherwise the first visible tab in display order is taken. With no
  // visible tab the active index stays as it was.
  TTabSheet* first = InitialPage;
  for (int place = 0; !first && place < 12; ++place) {
    if (pages_[kPageOrder[place] - 1]->TabVisible()) first = pages_[kPageOrder[place] - 1];
  }
  if (first) PageControl1->SetActivePageIndex(first->PageIndex());
  PageControl1->SetVisible(true);
  Rastek1->Fit();
  PageControl1Change(PageControl1);
}

// Only the active page gets its defaults here. Clearing PageVisited makes the other pages take
// theirs when they are next opened, and without All a page already visited keeps what the user
// set.
void TfPreviews::ResetParameters(bool All) {
  if (All) PageVisited.fill(false);
  ControlsReady = false;
  const int tag = ActiveTag();
  if (tag > 0 && !PageVisited[tag - 1]) {
    SetPageDefaults(tag);
    PageVisited[tag - 1] = true;
  }
  ControlsReady = true;
}

void TfPreviews::SetSourceInteraction() {
  const int tag = ActiveTag();
  const TRKMouseInteract mi = Rastek1->GetMouseInteract();
  // These pages work on colours or neighbourhoods rather than places in the image, so the user may
  // zoom in on a detail.
  if ((tag >= 1 && tag <= 6) || tag == ppMorph) {
    Rastek1->SetMouseInteract(mi | miZoom);
  } else {
    // Their parameters are positions and sizes in the image: the whole image stays in view.
    Rastek1->SetMouseInteract(mi & ~miZoom);
    Rastek1->Fit();
  }
}

// The defaults must be in place before CopyOrg, which applies the page's parameters at once.
void TfPreviews::PageControl1Change(TObject* /*Sender*/) {
  ResetParameters(false);
  SetSourceInteraction();
  CopyOrg();
}

void TfPreviews::CopyOrg() {
  Rastek2->LockPaint();
  TRKBitmap* result = Rastek2->GetRKBitmap();
  // A view that shows nothing still yields a 1 x 1 snapshot, so the bitmaps never get a zero size.
  const std::int32_t w = std::max(Rastek1->ExtentX, 1), h = std::max(Rastek1->ExtentY, 1);
  TBitmap shot;
  shot.SetPixelFormat(pf24bit);
  shot.SetSize(w, h);
  Rastek1->DrawTo(shot.Canvas());
  result->Allocate(w, h, rk24RGB);
  result->CopyFromTBitmap(&shot);
  // Saved after the copy and before applyAct: the entry must hold the unprocessed picture, or
  // every later preview would start from an already processed one.
  Rastek2->GetRastekProc()->SaveUndo(rkuImage);
  RebuildFtImage();
  applyAct(Rastek2);
  Rastek2->UnLockPaint();
  if (ActiveTag() == ppEqualization) HistogramBox1->Update();
}

// The transform is built from the whole source image, not from the snapshot, so zooming and
// scrolling do not change what it covers. The object is created on first use and then rebuilt in
// place.
void TfPreviews::RebuildFtImage() {
  if (!FtImage) {
    FtImage = std::make_unique<TRKFtImage>();
    FtImage->OnProgress = RastekProc2->OnProgress;
  }
  TRKBitmap* source = Rastek1->GetRKBitmap();
  std::int32_t tw = 0, th = 0;
  FtThumbnailSize(source->Width, source->Height, tw, th);
  // Area-weighted, as a halftone stretch would draw it.
  TRKBitmap thumb;
  thumb.Allocate(tw, th, rk24RGB);
  _RKQResample(source, &thumb, 0, nullptr, nullptr);
  FtImage->BuildFT(&thumb, CheckBox1->Checked() ? rkitGrayscale : rkitRGB);
  ProgressBar1->SetPosition(0);
}

// Undoing first makes each preview start from the snapshot: a contrast of 20 followed by 30 shows
// 30, not both on top of each other.
void TfPreviews::PreviewCycle() {
  Rastek2->GetRastekProc()->Undo();
  applyAct(Rastek2);
  Rastek2->Update();
}

void TfPreviews::PreviewWhenLocked() {
  if (SpeedButton1->Down()) PreviewCycle();
}

void TfPreviews::Button3Click(TObject* /*Sender*/) { PreviewCycle(); }

void TfPreviews::SpeedButton1Click(TObject* /*Sender*/) {
  if (SpeedButton1->Down()) PreviewCycle();
  Button3->SetEnabled(!SpeedButton1->Down());
}

void TfPreviews::Rastek1ViewChange(TObject* /*Sender*/, std::int32_t /*Change*/) { CopyOrg(); }

void TfPreviews::CopyModToOrg() {
  applyAct(Rastek1);
  Rastek1->Update();
  CopyOrg();
}

// The CopyOrg inside CopyModToOrg still uses the old parameters and so shows the operation twice
// over. Resetting them and copying again shows the new source with the page's defaults.
void TfPreviews::Button6Click(TObject* /*Sender*/) {
  CopyModToOrg();
  ResetParameters(true);
  CopyOrg();
}

void TfPreviews::Button1Click(TObject* /*Sender*/) {
  // Must be set before applyAct, because ProgressRecord passes on the opener's progress event only
  // while this flag is up; previews and "<<" get an empty record.
  ApplyingToSource = true;
  applyAct(Rastek1);
  Rastek1->Update();
}

TProgressRec TfPreviews::ProgressRecord() {
  TProgressRec progress;
  if (ApplyingToSource) {
    progress.OnProgress = OnProgress;
    progress.Sender = Proc;
  }
  return progress;
}

// Scales a source coordinate by the zoom and takes off the scroll position: x = 300 at 50 percent
// with ViewX 20 gives 130. Lengths are only scaled.
std::int32_t TfPreviews::PreviewX(std::int32_t x) const {
  return static_cast<std::int32_t>(std::trunc(x * Rastek1->Zoom / 100.0 - Rastek1->ViewX));
}

std::int32_t TfPreviews::PreviewY(std::int32_t y) const {
  return static_cast<std::int32_t>(std::trunc(y * Rastek1->Zoom / 100.0 - Rastek1->ViewY));
}

std::int32_t TfPreviews::PreviewLength(std::int32_t Length) const {
  return static_cast<std::int32_t>(std::trunc(Length * Rastek1->Zoom / 100.0));
}

void TfPreviews::applyAct(TRastekView* View) {
  const int tag = ActiveTag();
  if (tag > 0) ApplyPage(tag, View);
  SetSourceInteraction();
}

void TfPreviews::Rastek2MouseUp(TObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/, int X, int Y) {
  const int tag = ActiveTag();
  if (tag == ppHSV) {
    if (Button != mbLeft) return;
    // The pixel shown under the mouse.
    const std::int32_t x = Rastek2->XScr2Bmp(X), y = Rastek2->YScr2Bmp(Y);
    TRKBitmap* result = Rastek2->GetRKBitmap();
    // A click beside the picture has no pixel to read and changes nothing.
    if (x < 0 || y < 0 || x >= result->Width || y >= result->Height) return;
    std::int32_t h = 0, s = 0, v = 0;
    RGB2HSV(result->GetPixels_rk24RGB(x, y), h, s, v);
    HSVBox3->SetHue(h);
    HSVBox3->SetSat(s);
    HSVBox3->SetVal(v);
    return;
  }
  if (tag != ppBumpMap && tag != ppLens) return;
  const double zoom = Rastek1->Zoom;
  // The reverse of PreviewX, with the view's offset taken off first. At 50 percent, with OffsetX
  // 10 and ViewX 20, a click at 140 gives (140 - 10 + 20) * 100 / 50 = 300. The geometry is that
  // of Rastek1, because the result is a picture of what that view shows.
  const auto x = static_cast<std::int32_t>(std::trunc((X - Rastek1->OffsetX + Rastek1->ViewX) * 100.0 / zoom));
  const auto y = static_cast<std::int32_t>(std::trunc((Y - Rastek1->OffsetY + Rastek1->ViewY) * 100.0 / zoom));
  // If the edits' handler ran between the two texts, it would pair the new x with the old y, store
  // that and preview a place nobody clicked.
  ControlsReady = false;
  if (tag == ppBumpMap) {
    BumpX = x, BumpY = y;
    Edit22->SetText(std::to_string(x));
    Edit23->SetText(std::to_string(y));
  } else {
    LensX = x, LensY = y;
    Edit27->SetText(std::to_string(x));
    Edit28->SetText(std::to_string(y));
  }
  ControlsReady = true;
  PreviewWhenLocked();
}
