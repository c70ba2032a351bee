/*
 * Shows a picture before and after it is written with the chosen file format settings, and the
 * size it would take. RunParamsPreview fills in the form and shows it; the first activation picks
 * the visible pages and loads them. applyAct is the centre: it copies the active page's settings
 * from Work to PreviewIO, encodes the picture of Rastek1, shows the byte count and puts the result
 * in the view it is given. Palettes made on the way stay in PreviewIO, where the colour pickers
 * find them. OK and Apply hand over through WriteParameters.
 */
#include "imaging/dialogs/params/IOPreviewsForm.h"

#include <algorithm>

#include "imaging/dialogs/ScreenCentre.h"
#include "imaging/dialogs/file/PreviewGlyphs.h"
#include "imaging/io/formats/LZWHooks.h"
#include "imaging/model/containers/NulStream.h"
#include "imaging/model/raster/BitmapCopy.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/model/ui/PaletteDialog.h"
#include "imaging/model/support/PixelFunctions.h"
#include "platform/gfx/Bitmap.h"

namespace {

constexpr const char* kNoSize = "---";

// Sized by its caption, for any font and language.
TLabel* NewPreviewsLabel(TWinControl* Parent, const char* Caption, int Left, int Top) {
  auto* label = new TLabel(Parent);
  label->SetParent(Parent);
  label->SetCaption(Caption);
  label->SetBounds(Left, Top, label->Width(), label->Height());
  return label;
}

TButton* NewPreviewsButton(TForm* Form, const char* Caption, int Left, int Top) {
  auto* button = new TButton(Form);
  button->SetParent(Form);
  button->SetCaption(Caption);
  button->SetBounds(Left, Top, kButtonWidth, 26);
  return button;
}

}  // namespace

TfIOPreviews::TfIOPreviews(TComponent* Owner) : TForm(Owner), Work(std::make_unique<TIOParamsVals>(nullptr)) {
  SetCaption("Parameters preview");
  SetBorderStyle(bsDialog);
  SetClientSize(642, 482);
  Panel2 = new TPanel(this);
  Panel2->SetParent(this);
  Panel2->SetBevelOuter(bvNone);
  Panel2->SetBounds(0, 0, 540, 215);
  Label1 = NewPreviewsLabel(Panel2, "Source:", 8, 4);
  Label2 = NewPreviewsLabel(Panel2, "Result:", 280, 4);
  Rastek1 = new TRastekView(Panel2);
  Rastek1->SetParent(Panel2);
  Rastek1->SetBounds(8, kViewsTop, 235, 166);
  Rastek1->SetMouseInteract(miZoom | miScroll);
  Rastek1->OnViewChange = [this](TObject*, std::int32_t) { Rastek1ViewChange(); };
  Rastek2 = new TRastekView(Panel2);
  Rastek2->SetParent(Panel2);
  Rastek2->SetBounds(280, kViewsTop, 235, 166);
  ProgressBar1 = new TProgressBar(this);
  ProgressBar1->SetParent(this);
  ProgressBar1->SetRange(0, 100);
  ProgressBar1->SetBounds(8, 196, 507, 12);
  PageControl1 = new TPageControl(this);
  PageControl1->SetParent(this);
  PageControl1->SetBounds(8, 218, 520, 256);
  PageControl1->OnChanging = [this](TObject*) { PageControl1Changing(); };
  PageControl1->OnChange = [this](TObject*) { PageControl1Change(); };
  Button1 = NewPreviewsButton(this, "OK", kButtonsLeft, 8);
  Button1->ModalResult = mrOk;
  Button1->OnClick = [this](TObject*) { Button1Click(); };
  Button2 = NewPreviewsButton(this, "Cancel", kButtonsLeft, 40);
  Button2->ModalResult = mrCancel;
  Button2->SetCancel(true);
  Button3 = NewPreviewsButton(this, "&Preview", kButtonsLeft, 72);
  Button3->OnClick = [this](TObject*) { Button3Click(); };
  Button4 = NewPreviewsButton(this, "&Apply", kButtonsLeft, 104);
  Button4->OnClick = [this](TObject*) { Button4Click(); };
  SpeedButton1 = new TSpeedButton(this);
  SpeedButton1->SetParent(this);
  // A group of one button that may be all up works as an on/off switch; without AllowAllUp a click
  // could not release it again.
  SpeedButton1->GroupIndex = 1;
  SpeedButton1->AllowAllUp = true;
  SpeedButton1->SetHint("Lock preview");
  TBitmap lock;
  RKLoadLockGlyph(lock);
  SpeedButton1->SetGlyph(lock);
  SpeedButton1->SetBounds(kButtonsLeft, 218, 26, 26);
  SpeedButton1->OnClick = [this](TObject*) { SpeedButton1Click(); };
  PreviewIO = new TRastekIO(this);
  PreviewIO->OnProgress = [this](TObject*, std::int32_t per) { Progress(per); };
  PreviewIO->StreamHeaders = false;
  PreviewProc = new TRastekProc(this);
  ColorDialog1 = new TColorDialog(this);
  BuildPages();
  LayOutPages();
  Button4->SetEnabled(false);
  // The set-up waits for activation, because RunParamsPreview assigns the options, the parameters
  // and the picture only after the form is constructed.
  OnActivate = [this](TObject*) { FormActivate(); };
}

TfIOPreviews::~TfIOPreviews() = default;

bool TfIOPreviews::HasTIFFLZW() { return DefTIFF_LZWCOMPFUNC != nullptr; }

bool TfIOPreviews::SetPreviewParams(TPreviewParams Value) {
  // Params has to be assigned before this call, as its FileType goes into the choice; without it 0
  // is used. A false result makes RunParamsPreview return without showing the form.
  pages_set_ = PagesWithAuto(Value, Params ? Params->FileType : 0);
  return pages_set_ != ppAUTO;
}

TParamsPage TfIOPreviews::ActivePage() const {
  const int index = PageControl1->ActivePageIndex();
  // pgCount stands for no page, also when the selected tab is hidden, and callers must test for it
  // before indexing pages_.
  if (index < 0 || index >= pgCount || !PageControl1->TabVisible(index)) return pgCount;
  return static_cast<TParamsPage>(index);
}

void TfIOPreviews::FormActivate() {
  // The form becomes active again whenever a dialog it opened closes; the set-up must not
  // run again then, or it would drop the user's edits.
  if (activated_) return;
  activated_ = true;
  ControlsReady = true;
  SpeedButton1->SetDown(DefaultLockPreview);
  Button3->SetEnabled(!SpeedButton1->Down());
  // A page is shown for its own bit or for ppALL. JPEG, TIFF and GIF have two pages each, full and
  // simplified, of which SimplifiedParamsDialogs admits one.
  const auto wanted = [this](TPreviewParams Item) { return (pages_set_ & (ppALL | Item)) != 0; };
  const bool simple = SimplifiedParamsDialogs;
  ShowPage(pgJPEG1, !simple && wanted(ppJPEG));
  ShowPage(pgTIFF1, !simple && wanted(ppTIFF));
  ShowPage(pgGIF1, !simple && wanted(ppGIF));
  ShowPage(pgJPEG2, simple && wanted(ppJPEG));
  ShowPage(pgTIFF2, simple && wanted(ppTIFF));
  ShowPage(pgGIF2, simple && wanted(ppGIF));
  ShowPage(pgBMP, wanted(ppBMP));
  ShowPage(pgPCX, wanted(ppPCX));
  ShowPage(pgPNG, wanted(ppPNG));
  ShowPage(pgTGA, wanted(ppTGA));
  ShowPage(pgJ2000, wanted(ppJ2000));
  if (simple) {
    for (TControl* control : std::initializer_list<TControl*>{Label54, Panel1, GroupBox3, Label63, Panel5, Label64,
                                                              Label65, Edit13, Edit14, Label71, ComboBox15}) {
      control->SetVisible(false);
    }
  }
  for (int page = 0; page < pgCount; ++page) {
    if (PageControl1->TabVisible(page)) {
      PageControl1->SetActivePageIndex(page);
      break;
    }
  }
  for (TComboBox* list : {ComboBox2, ComboBox16}) {
    list->Clear();
    for (const char* item : {"UNCOMPRESSED", "CCITT1D", "G3FAX1D", "G3FAX2D", "G4FAX"}) list->Add(item);
    // LZW is offered only with a compression function set. Its absence moves the entries after it,
    // JPEG from index 6 to 5 and PACKBITS from 7 to 6, so an index has no meaning without knowing
    // whether LZW is in the list.
    if (HasTIFFLZW()) list->Add("LZW");
    list->Add("JPEG");
    list->Add("PACKBITS");
  }
  LayOutPages();
  ResetParameters();
  ApplyParameters();
  Rastek1->Fit();
  PageControl1Change();
}

void TfIOPreviews::ShowPage(TParamsPage Which, bool Show) { PageControl1->SetTabVisible(Which, Show); }

void TfIOPreviews::PageControl1Changing() { ControlsReady = false; }

void TfIOPreviews::PageControl1Change() {
  ControlsReady = true;
  ResetParameters();
  ApplyParameters();
  if (SpeedButton1->Down()) applyAct(Rastek2);
  Button4->SetEnabled(false);
}

void TfIOPreviews::ApplyParameters() {
  // Marks the controls as being filled by code. The flag is set to true at the end whatever it was
  // before, so this must not be called within a stretch that needs it to stay false.
  ControlsReady = false;
  const TParamsPage page = ActivePage();
  if (page != pgCount) {
    ApplyPage(page);
    TBitmap* source = Rastek1->GetFBitmap();
    const std::int64_t bytes =
        source ? OriginalSizeBytes(source->Width(), source->Height(), source->PixelFormat() == pf1bit) : 0;
    pages_[page].OriginalValue->SetCaption(SizeText(bytes));
  }
  ControlsReady = true;
}

void TfIOPreviews::Rastek1ViewChange() {
  Rastek2->LockPaint();
  Rastek2->SetZoom(Rastek1->Zoom);
  Rastek2->SetViewXY(Rastek1->ViewX, Rastek1->ViewY);
  Rastek2->UnLockPaint();
}

void TfIOPreviews::SpeedButton1Click() {
  if (SpeedButton1->Down()) applyAct(Rastek2);
  Button3->SetEnabled(!SpeedButton1->Down());
}

void TfIOPreviews::Button1Click() { WriteParameters(); }

void TfIOPreviews::Button3Click() { applyAct(Rastek2); }

void TfIOPreviews::Button4Click() {
  WriteParameters();
  Button4->SetEnabled(false);
}

void TfIOPreviews::Progress(std::int32_t per) {
  // Encoding followed by decoding shares the bar: with divisor 2 a reported 80 shows as 40 while
  // encoding and, with offset 50, as 90 while decoding. Formats that are only encoded use divisor
  // 1 and offset 0. The max keeps a divisor of 0 from dividing.
  ProgressBar1->SetPosition(per / std::max(ProgressDivisor, 1) + ProgressOffset);
}

void TfIOPreviews::PreviewIfLocked() {
  if (!SpeedButton1->Down()) return;
  applyAct(Rastek2);
  Rastek2->Invalidate();
}

void TfIOPreviews::ShowCompressedSize(std::initializer_list<TParamsPage> Which, std::int64_t Bytes, bool Failed) {
  // A failed encoding has no size: a byte count would pass for a file that cannot be made.
  const AnsiString text = Failed ? AnsiString(kNoSize) : SizeText(Bytes);
  // A full page and its simplified twin are passed together, so both show the same size.
  for (TParamsPage page : Which) pages_[page].CompressedValue->SetCaption(text);
}

void TfIOPreviews::ReduceColors(TRastekView* View, std::int32_t Colors) {
  PreviewProc->SetAttachedBitmap(View->GetFBitmap());
  PreviewProc->ConvertTo(Colors, DefaultDitherMethod);
}

void TfIOPreviews::ReducePalette(TRastekView* View) {
  TIOParamsVals& params = *PreviewIO->IOParams;
  const std::int32_t n = _GetNumCol(params.BitsPerSample, params.SamplesPerPixel);
  // The old palette goes first, so that above 256 colours none is left; PickBackground takes the
  // missing palette as the sign to open the general colour dialog.
  params.ColorMap.reset();
  params.ColorMapCount = 0;
  if (n > 256) return;
  PreviewProc->SetAttachedBitmap(View->GetFBitmap());
  // At least two entries are allocated, while ColorMapCount keeps n, the count PickFromPalette
  // limits itself to. One sample of 8 bits gives 256 of them.
  params.ColorMap = std::make_unique<TRGB[]>(static_cast<std::size_t>(std::max(n, 2)));
  params.ColorMapCount = n;
  PreviewProc->ConvertToPalette(n, params.ColorMap.get(), DefaultDitherMethod);
}

void TfIOPreviews::applyAct(TRastekView* View) {
  const TParamsPage page = ActivePage();
  TBitmap* source = Rastek1->GetFBitmap();
  if (page == pgCount || !source || !View->GetFBitmap()) return;
  TMemoryStream memory;
  TNulStream counter;
  TIOParamsVals& p = *PreviewIO->IOParams;
  const TIOParamsVals& w = *Work;
  PreviewIO->SetDefaultDitherMethod(DefaultDitherMethod);
  PreviewIO->SetAttachedBitmap(source);
  ProgressOffset = 0;
  // For the JPEG and JPEG 2000 pages: the encoded stream is decoded into the view, so that the
  // losses can be seen. Aborting is read before loading, while it still tells about the encoding.
  // After a failure the view keeps its former picture.
  const auto decodeBack = [&](std::initializer_list<TParamsPage> labels, auto load) {
    const bool failed = PreviewIO->Aborting;
    ShowCompressedSize(labels, memory.Size(), failed);
    if (failed) return;
    memory.SetPosition(0);
    PreviewIO->SetAttachedBitmap(View->GetFBitmap());
    ProgressOffset = 50;
    load(memory);
  };
  // For the other formats only the byte count is taken from the encoder, and the view gets a copy
  // of the source, which the page's branch then reduces to the chosen colours.
  const auto counted = [&](std::initializer_list<TParamsPage> labels) {
    ShowCompressedSize(labels, counter.Size(), PreviewIO->Aborting);
    RKCopyBitmap(source, View->GetFBitmap());
  };
  switch (page) {
    case pgJPEG1:
    case pgJPEG2:
      ProgressDivisor = 2;
      p.JPEG_Quality = w.JPEG_Quality;
      p.JPEG_ColorSpace = w.JPEG_ColorSpace;
      p.JPEG_DCTMethod = w.JPEG_DCTMethod;
      p.JPEG_OptimalHuffman = w.JPEG_OptimalHuffman;
      p.JPEG_Smoothing = w.JPEG_Smoothing;
      p.JPEG_Progressive = w.JPEG_Progressive;
      PreviewIO->SaveToStreamJpeg(memory);
      decodeBack({pgJPEG1, pgJPEG2}, [&](TStream& s) { PreviewIO->LoadFromStreamJpeg(s); });
      break;
    case pgJ2000:
      ProgressDivisor = 2;
      p.J2000_Rate = w.J2000_Rate;
      p.J2000_ColorSpace = w.J2000_ColorSpace;
      p.BitsPerSample = 8;
      p.SamplesPerPixel = 3;
      PreviewIO->SaveToStreamJ2K(memory);
      decodeBack({pgJ2000}, [&](TStream& s) { PreviewIO->LoadFromStreamJ2K(s); });
      break;
    case pgTIFF1:
    case pgTIFF2:
      ProgressDivisor = 1;
      p.TIFF_LZWDecompress = w.TIFF_LZWDecompress;
      p.TIFF_LZWCompress = w.TIFF_LZWCompress;
      p.TIFF_Compression = w.TIFF_Compression;
      p.TIFF_Photometric = w.TIFF_Photometric;
      p.SamplesPerPixel = w.SamplesPerPixel;
      p.BitsPerSample = w.BitsPerSample;
      PreviewIO->SaveToStreamTIFF(counter);
      counted({pgTIFF1, pgTIFF2});
      // 8-bit grey drops the old palette, so that the pickers do not offer it. Other photometrics
      // ordered before ioTIFF_CMYK get a palette when they have at most 256 colours; from
      // ioTIFF_CMYK on the view keeps the plain copy. The comparison depends on the order of the
      // enumeration.
      if ((p.TIFF_Photometric == ioTIFF_WHITEISZERO || p.TIFF_Photometric == ioTIFF_BLACKISZERO) &&
          p.BitsPerSample == 8 && p.SamplesPerPixel == 1) {
        PreviewProc->SetAttachedBitmap(View->GetFBitmap());
        PreviewProc->ConvertToGray();
        p.ColorMap.reset();
        p.ColorMapCount = 0;
      } else if (p.TIFF_Photometric < ioTIFF_CMYK) {
        ReducePalette(View);
      }
      break;
    case pgGIF1:
    case pgGIF2:
      ProgressDivisor = 1;
      p.GIF_LZWDecompress = w.GIF_LZWDecompress;
      p.GIF_LZWCompress = w.GIF_LZWCompress;
      // GIF has one sample per pixel, so GIFBits alone sets the number of colours: 4 bits make 16.
      p.BitsPerSample = GIFBits;
      p.SamplesPerPixel = 1;
      p.GIF_Interlaced = w.GIF_Interlaced;
      PreviewIO->SaveToStreamGif(counter);
      counted({pgGIF1, pgGIF2});
      ReducePalette(View);
      break;
    case pgBMP:
    case pgPCX: {
      ProgressDivisor = 1;
      const bool bmp = page == pgBMP;
      const TSamplesBits pair = bmp ? ColorListPair(clBMP, BMPColors) : ColorListPair(clPCX, PCXColors);
      p.SamplesPerPixel = pair.first;
      p.BitsPerSample = pair.second;
      if (bmp) {
        p.BMP_Compression = w.BMP_Compression;
        PreviewIO->SaveToStreamBMP(counter);
      } else {
        p.PCX_Compression = w.PCX_Compression;
        PreviewIO->SaveToStreamPCX(counter);
      }
      counted({page});
      const std::int32_t n = _GetNumCol(p.BitsPerSample, p.SamplesPerPixel);
      // Unlike ReducePalette this stores no palette in PreviewIO. Above 256 colours the copy stays
      // as it is.
      if (n <= 256) ReduceColors(View, n);
      break;
    }
    case pgPNG:
    case pgTGA: {
      ProgressDivisor = 1;
      const TSamplesBits pair = ColorListPair(clPNGTGA, page == pgPNG ? PNGColors : TGAColors);
      p.SamplesPerPixel = pair.first;
      p.BitsPerSample = pair.second;
      if (page == pgPNG) {
        p.PNG_Interlaced = w.PNG_Interlaced;
        p.PNG_Filter = w.PNG_Filter;
        p.PNG_CompressionLevel = w.PNG_CompressionLevel;
        PreviewIO->SaveToStreamPNG(counter);
      } else {
        p.TGA_Compressed = w.TGA_Compressed;
        PreviewIO->SaveToStreamTGA(counter);
      }
      counted({page});
      ReducePalette(View);
      break;
    }
    case pgCount: break;
  }
  ProgressBar1->SetPosition(0);
  // The view now holds a new picture, so the zoom and position of the source are set again to keep
  // the two comparable.
  if (View == Rastek2) {
    Rastek2->LockPaint();
    Rastek2->SetZoom(Rastek1->Zoom);
    Rastek2->SetViewXY(Rastek1->ViewX, Rastek1->ViewY);
    Rastek2->UnLockPaint();
  }
}

bool TfIOPreviews::PickFromPalette(std::int32_t Colors, TRGB& Color) {
  TIOParamsVals& params = *PreviewIO->IOParams;
  // The palette holds what the last preview made; asking for more would read past it.
  const std::int32_t shown = std::min(Colors, params.ColorMapCount);
  // A request for 256 colours after a 16-colour preview shows 16. With no palette, or after a
  // cancel, Color keeps its value.
  if (!params.ColorMap || shown <= 0) return false;
  TRastekPaletteDialog dialog(this);
  dialog.SetPalette(params.ColorMap.get(), shown);
  dialog.CancelButton->SetCaption(PaletteCancelCaption);
  if (!dialog.Execute()) return false;
  Color = TColor2TRGB(dialog.ChosenColor);
  return true;
}

void TfIOPreviews::PickColor(TRGB& Color, std::int32_t Colors) {
  // A colour can be asked for before any preview has made a palette, so one is run here to get it.
  if (!PreviewIO->IOParams->ColorMap) applyAct(Rastek2);
  PickFromPalette(Colors, Color);
  EnableApply();
}

void TfIOPreviews::PickBackground(TRGB& Color) {
  TIOParamsVals& params = *PreviewIO->IOParams;
  // With a palette from the last preview the colour has to be one of its entries; without one the
  // choice is free.
  if (params.ColorMap) {
    PickFromPalette(_GetNumCol(params.BitsPerSample, params.SamplesPerPixel), Color);
  } else {
    ColorDialog1->Color = TRGB2TColor(Color);
    if (ColorDialog1->Execute()) Color = TColor2TRGB(ColorDialog1->Color);
  }
  EnableApply();
}

// 1 << GIFBits is the full size of the palette, 256 for 8 bits; PickFromPalette lowers it to what
// the last preview holds.
void TfIOPreviews::Panel3Click() { PickColor(Work->GIF_TransparentColor, 1 << GIFBits); }
void TfIOPreviews::Panel4Click() { PickColor(Work->GIF_Background, 1 << GIFBits); }
void TfIOPreviews::Panel1Click() { PickBackground(Work->PNG_Background); }
void TfIOPreviews::Panel5Click() { PickBackground(Work->TGA_Background); }

// The options are assigned before ShowModal, as the first activation reads them, and Params before
// SetPreviewParams, which looks at its file type. The result is true only for OK; a missing source
// or missing parameters, no page to show and Cancel all give false.
bool RunParamsPreview(const TParamsPreviewOpening& Opening) {
  if (!Opening.Source || !Opening.Params) return false;
  auto form = std::make_unique<TfIOPreviews>(Opening.Owner);
  form->DefaultLockPreview = Opening.LockPreview;
  form->Button4->SetVisible(Opening.ApplyButton);
  form->Params = Opening.Params;
  form->SimplifiedParamsDialogs = Opening.Simplified;
  form->DefaultDitherMethod = Opening.Dither;
  form->SetLanguage(Opening.Language);
  if (Opening.Font) form->SetFont(Opening.Font->Name.c_str(), Opening.Font->Size, Opening.Font->Style);
  RKCopyBitmap(Opening.Source, form->Rastek1->GetFBitmap());
  form->Rastek1->Update();
  if (!form->SetPreviewParams(Opening.Pages)) return false;
  if (Opening.BeforeShow) Opening.BeforeShow(*form);
  const bool ok = form->ShowModal() == mrOk;
  form->BeforeDestruction();
  return ok;
}
