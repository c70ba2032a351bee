/*
 * Turns the texts, buttons and lists of a print form into one TPrintFormValues with lengths in
 * inches, and hands it to the I/O component for a preview or a printed page. A changed field,
 * placement or size mode leads to RefreshPreview, which reads the controls afresh through Values;
 * PrintPage reads them the same way, so both work from the same settings. The up-downs rewrite a
 * field's text and leave the refresh to that field's OnChange. Until the opener sets IO,
 * previewing and printing do nothing.
 */
#include "imaging/dialogs/print/PrintFormBase.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "imaging/dialogs/print/PrintGlyphs.h"
#include "imaging/model/support/MathUtils.h"
#include "imaging/views/single/ViewBackground.h"
#include "platform/gfx/Bitmap.h"
#include "platform/print/Printer.h"
#include "platform/rtl/core/SysUtils.h"
#include "platform/ui/app/HandlerGuard.h"

namespace {

constexpr double kLengthStep = 0.01;
constexpr double kGammaStep = 0.1;

TEdit* NewField(TComponent* Owner, const char* Name, const char* Text) {
  auto* field = new TEdit(Owner);
  field->Name = Name;
  field->SetText(Text);
  return field;
}

TUpDown* NewUpDown(TComponent* Owner, const char* Name) {
  auto* upDown = new TUpDown(Owner);
  upDown->Name = Name;
  upDown->Min = -10000;
  upDown->Max = 10000;
  return upDown;
}

}  // namespace

AnsiString PrintFieldText(double Value) { return FloatToStr(Value); }

// The finite check comes after the conversion to double, so a number that became infinite or NaN
// gives Default just as unreadable text does.
double PrintFieldValue(const AnsiString& Text, double Default) {
  const double value = static_cast<double>(RKStrToFloatDef(Text, Default));
  return std::isfinite(value) ? value : Default;
}

TRKPrintFormBase::TRKPrintFormBase(TComponent* Owner) : TForm(Owner) {
  Edit1 = NewField(this, "Edit1", "1");
  Edit2 = NewField(this, "Edit2", "1");
  Edit3 = NewField(this, "Edit3", "1");
  Edit4 = NewField(this, "Edit4", "1");
  Edit5 = NewField(this, "Edit5", "6");
  Edit6 = NewField(this, "Edit6", "4");
  Edit7 = NewField(this, "Edit7", "1");
  UpDown1 = NewUpDown(this, "UpDown1");
  UpDown2 = NewUpDown(this, "UpDown2");
  UpDown3 = NewUpDown(this, "UpDown3");
  UpDown4 = NewUpDown(this, "UpDown4");
  UpDown5 = NewUpDown(this, "UpDown5");
  UpDown6 = NewUpDown(this, "UpDown6");
  UpDown7 = NewUpDown(this, "UpDown7");
  // Named with its class because this is a constructor: the derived part, whose override may touch
  // its own controls, does not exist yet. It has to follow the creation of Edit5, Edit6 and their
  // up-downs.
  TRKPrintFormBase::EnableSpecifiedSize(false);
  ComboBox1 = new TComboBox(this);
  ComboBox1->Name = "ComboBox1";
  FillSizeModes("Normal", "Fit to page", "Stretch to page", "Specified size");
  TBitmap glyph;
  for (int i = 0; i < 9; ++i) {
    SpeedButtons[i] = new TSpeedButton(this);
    SpeedButtons[i]->Name = "SpeedButton" + std::to_string(i + 1);
    // Speed buttons with the same group index other than 0 release each other, so at most one
    // placement is down at a time.
    SpeedButtons[i]->GroupIndex = 1;
    RKLoadPlacementGlyph(glyph, i);
    SpeedButtons[i]->SetGlyph(glyph);
  }
  RastekView1 = new TRastekView(this);
  RastekView1->Name = "RastekView1";
  RastekView1->SetBorderStyle(bsNone);
  RastekView1->SetBackgroundStyle(rkbsCropShadow);

  // Connected once every control exists: setting a field's text refreshes the preview.
  const std::pair<TEdit*, TUpDown*> lengths[] = {{Edit1, UpDown1}, {Edit2, UpDown2}, {Edit3, UpDown3},
                                                 {Edit4, UpDown4}, {Edit5, UpDown5}, {Edit6, UpDown6}};
  for (const auto& length : lengths) {
    TEdit* field = length.first;
    // The field is captured by value: the loop variable is gone by the time a click arrives.
    length.second->OnClick = [this, field](TObject*, TUDBtnType Button) { incdecmargins(field, Button); };
  }
  UpDown7->OnClick = [this](TObject*, TUDBtnType Button) { incdecgamma(Button); };
  for (TEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7}) {
    field->OnChange = [this](TObject*) { RefreshPreview(); };
  }
  for (TSpeedButton* button : SpeedButtons) button->OnClick = [this](TObject*) { RefreshPreview(); };
  ComboBox1->OnChange = [this](TObject* Sender) { ComboBox1Change(Sender); };
  OnActivate = [this](TObject* Sender) { FormActivate(Sender); };
}

void TRKPrintFormBase::Place(TControl* Control, TWinControl* Parent, int Left, int Top, int Width, int Height) {
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, Height);
}

void TRKPrintFormBase::FillSizeModes(const AnsiString& Normal, const AnsiString& Fit, const AnsiString& Stretch,
                                     const AnsiString& Specified) {
  // Refilling the list loses the selection, so the index is kept and set again; a change of words
  // leaves the chosen mode as it was.
  const int chosen = ComboBox1->ItemIndex();
  ComboBox1->Clear();
  for (const AnsiString* item : {&Normal, &Fit, &Stretch, &Specified}) ComboBox1->Add(*item);
  ComboBox1->SetItemIndex(chosen);
}

AnsiString TRKPrintFormBase::Blanked(TMsgLanguageWords Word, TMsgLanguage Language) {
  return " " + rkmsg(Word, Language) + " ";
}

// Reads the controls on each call and keeps nothing, so the result follows whatever is typed at
// that moment.
TPrintFormValues TRKPrintFormBase::Values() const {
  TPrintFormValues v;
  // With no button down the placement is 4, the centre.
  int down = 4;
  for (int i = 0; i < 9; ++i) {
    if (SpeedButtons[i]->Down()) down = i;
  }
  // The index is row * 3 + column: button 5 is in the centre row, and 5 % 3 == 2 puts it right.
  v.VerticalPos = down < 3 ? rkvpTOP : down >= 6 ? rkvpBOTTOM : rkvpCENTER;
  v.HorizontalPos = down % 3 == 0 ? rkhpLEFT : down % 3 == 2 ? rkhpRIGHT : rkhpCENTER;
  const int mode = ComboBox1->ItemIndex();
  // The list index is taken as the TRKSize value itself, so the list must keep the enum's order.
  // An index outside the range, such as -1 for no selection, becomes fit to page.
  v.Size = mode >= rksNORMAL && mode <= rksSPECIFIEDSIZE ? static_cast<TRKSize>(mode) : rksFITTOPAGE;
  const double divisor = IsCentimetres(MeasureUnit) ? kCentimetresPerInch : 1;
  // A margin below 0 would push the picture off the page.
  const auto margin = [&](int Side) { return std::max(PrintFieldValue(MarginField(Side)->Text(), 0), 0.0) / divisor; };
  // Side runs 0 .. 3 in the order of the members of TPrintMargins; which edit belongs to a side is
  // up to the derived form's MarginField.
  v.Margins = {margin(0), margin(1), margin(2), margin(3)};
  // The fallback 1 is in the typed unit as well: unreadable text gives 1 inch, or in centimetres 1
  // / 2.54, about 0.39 inch.
  v.Width = PrintFieldValue(Edit5->Text(), 1) / divisor;
  v.Height = PrintFieldValue(Edit6->Text(), 1) / divisor;
  v.Gamma = std::max(PrintFieldValue(Edit7->Text(), 1), kMinPrintGamma);
  return v;
}

void TRKPrintFormBase::RefreshPreview() {
  // IO is tested first, so changes made while a form is still being built end here.
  if (!IO || !PreviewAllowed()) return;
  const TPrintFormValues v = Values();
  TBitmap* page = RastekView1->GetFBitmap();
  IO->PreviewPrintImage(page, RastekView1->Width(), RastekView1->Height(), Printer(), v.Margins.Left, v.Margins.Top,
                        v.Margins.Right, v.Margins.Bottom, v.VerticalPos, v.HorizontalPos, v.Size, v.Width, v.Height,
                        v.Gamma);
  // The page was drawn anew at its own size: the view's raster takes the bitmap's new rows.
  if (page) RastekView1->GetRKBitmap()->EncapsulateTBitmap(page, false);
  RastekView1->Update();
}

bool TRKPrintFormBase::PrintPage() {
  if (!IO) return false;
  const TPrintFormValues v = Values();
  TPrinter* printer = Printer();
  try {
    printer->Title = PrintTitle;
    printer->BeginDoc();
    // The inner block covers the time after BeginDoc has succeeded: a failure there aborts the
    // open job and is thrown on to the outer block, which shows it. If BeginDoc itself fails there
    // is no job to abort.
    try {
      IO->PrintImage(printer->Canvas(), v.Margins.Left, v.Margins.Top, v.Margins.Right, v.Margins.Bottom,
                     v.VerticalPos, v.HorizontalPos, v.Size, v.Width, v.Height, v.Gamma);
      printer->EndDoc();
    } catch (...) {
      printer->Abort();
      throw;
    }
  } catch (const std::exception& error) {
    ShowHandlerException(error);
    return false;
  }
  return true;
}

// Steps in the unit the field shows, not in inches: "1" goes up to 1.01. Unreadable text counts as
// 0, and a step down from 0.005 stops at 0. Setting the text refreshes the preview through
// OnChange.
void TRKPrintFormBase::incdecmargins(TEdit* Field, TUDBtnType Button) {
  const double value = PrintFieldValue(Field->Text(), 0) + (Button == btNext ? kLengthStep : -kLengthStep);
  Field->SetText(PrintFieldText(std::max(value, 0.0)));
}

// Unreadable text counts as 1, so a step up from it gives 1.1; a step down from 0.1 stays at 0.1.
void TRKPrintFormBase::incdecgamma(TUDBtnType Button) {
  const double value = PrintFieldValue(Edit7->Text(), 1) + (Button == btNext ? kGammaStep : -kGammaStep);
  Edit7->SetText(PrintFieldText(std::max(value, kMinPrintGamma)));
}

void TRKPrintFormBase::PrinterSetup() {
  PrinterSetupDialog1.Execute();
  // Runs whether or not the setup dialog was cancelled, because the preview depends on the
  // printer's current settings.
  RefreshPreview();
}

void TRKPrintFormBase::EnableSpecifiedSize(bool Enabled) {
  for (TControl* control : {static_cast<TControl*>(Edit5), static_cast<TControl*>(Edit6),
                            static_cast<TControl*>(UpDown5), static_cast<TControl*>(UpDown6)})
    control->SetEnabled(Enabled);
}

void TRKPrintFormBase::ComboBox1Change(TObject*) {
  // Goes through the virtual method, so a derived form can switch further controls along with the
  // fields.
  EnableSpecifiedSize(ComboBox1->ItemIndex() == rksSPECIFIEDSIZE);
  RefreshPreview();
}

void TRKPrintFormBase::FormActivate(TObject*) {
  // The flag keeps the user's size mode when the form is activated again, for instance on return
  // from another window. The fields are disabled here directly, in step with the mode just set.
  if (!activatedOnce_) {
    activatedOnce_ = true;
    ComboBox1->SetItemIndex(rksFITTOPAGE);
    EnableSpecifiedSize(false);
  }
  RefreshPreview();
}
