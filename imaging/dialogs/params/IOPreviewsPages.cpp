// The format pages of the parameters preview: their controls, how the working copy is shown
// in them and read back, and what OK writes.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "imaging/dialogs/ScreenCentre.h"
#include "imaging/dialogs/params/IOPreviewsForm.h"

namespace {

// An item's position here is its meaning: the handlers cast ItemIndex() straight to the format's
// enum value or number, and ApplyPage passes the enum value back to SetItemIndex. An item inserted
// or moved without the same change in the enum would store the wrong setting.
TComboBox* List(TWinControl* Parent, std::initializer_list<const char*> Items) {
  auto* list = MakeOn<TComboBox>(Parent);
  for (const char* item : Items) list->Add(item);
  return list;
}

// The items go in by their index in the Which list, so an ItemIndex() of this box can be handed to
// ColorListPair with the same Which, and a ColorListIndex result can be handed to SetItemIndex.
TComboBox* ColorList(TWinControl* Parent, TColorList Which) {
  auto* list = MakeOn<TComboBox>(Parent);
  for (std::int32_t i = 0; i < ColorListCount(Which); ++i) list->Add(ColorListItem(Which, i));
  return list;
}

// Position i stands for i + 1 bits per pixel, so "B/W" at 0 is 1 bit and "16" at 3 is 4 bits.
// ApplyPage selects GIFBits - 1, and the GIF handlers add the 1 back.
TComboBox* GIFColorList(TWinControl* Parent) { return List(Parent, {"B/W", "4", "8", "16", "32", "64", "128", "256"}); }

TCheckBox* Check(TWinControl* Parent, const char* Text) {
  auto* box = MakeOn<TCheckBox>(Parent);
  box->SetCaption(Text);
  return box;
}

// Shows a colour in a lowered frame; a click picks another.
TPanel* ColorPanel(TWinControl* Parent) {
  auto* panel = MakeOn<TPanel>(Parent);
  panel->SetBevelOuter(bvLowered);
  return panel;
}

// The page control's width, and its heights in the full and the compact layout, unless the
// pages need more.
constexpr int kPagesWidth = 520;
// Between the pages and the buttons right of them.
constexpr int kButtonsGap = 24;
constexpr int kPagesHeight = 256;
constexpr int kSimplifiedPagesHeight = 122;
// Widths of the fields, by what they hold.
constexpr int kColorPanelWidth = 40;
constexpr int kColorPanelHeight = 20;
constexpr int kUpDownWidth = 16;

AnsiString Number(std::int32_t Value) { return std::to_string(Value); }

}  // namespace

// How SetLanguage dresses a translated word: Colon appends ":", Plain leaves it bare, and Group
// puts a space on both sides, as in the English frame captions such as " Advanced ".
enum class TTextForm { Colon, Plain, Group };

// One entry links an English caption to its message word. English must equal the caption given in
// the Build methods character for character, accelerator "&" and colon included, because
// CollectPageTexts compares whole strings. A caption without an entry, such as "1/100 s", stays
// untranslated.
struct TParamsPageText {
  const char* English;
  TMsgLanguageWords Word;
  TTextForm Form;
};

namespace {

// The pages' translated texts, by their English captions.
constexpr TParamsPageText kPageTexts[] = {
    {"&Quality:", RKMSG_QUALITY, TTextForm::Colon},
    {"&DCT Method:", RKMSG_DCTMETHOD, TTextForm::Colon},
    {"&Smoothing factor:", RKMSG_SMOOTHINGFACTOR, TTextForm::Colon},
    {"P&hotometric:", RKMSG_PHOTOMETRIC, TTextForm::Colon},
    {"&Photometric:", RKMSG_PHOTOMETRIC, TTextForm::Colon},
    {"&Optimal Huffman", RKMSG_OPTIMALHUFFMAN, TTextForm::Plain},
    {"P&rogressive", RKMSG_PROGRESSIVE, TTextForm::Plain},
    {" Advanced ", RKMSG_ADVANCED, TTextForm::Group},
    {"&Rate:", RKMSG_RATE, TTextForm::Colon},
    {"&Compression:", RKMSG_COMPRESSION, TTextForm::Colon},
    {"Compression:", RKMSG_COMPRESSION, TTextForm::Colon},
    {"Co&mpression", RKMSG_COMPRESSION, TTextForm::Colon},
    {"&Image index:", RKMSG_IMAGEINDEX, TTextForm::Colon},
    {"Co&lors:", RKMSG_COLORS, TTextForm::Colon},
    {"&Name:", RKMSG_NAME, TTextForm::Colon},
    {"&Description:", RKMSG_DESCRIPTION, TTextForm::Colon},
    {"P&age name:", RKMSG_PAGENAME, TTextForm::Colon},
    {"Page N&umber:", RKMSG_PAGENUMBER, TTextForm::Colon},
    {"o&f", RKMSG_OF, TTextForm::Plain},
    {"H&oriz. Position (inch):", RKMSG_HORIZPOSITIONINCH, TTextForm::Colon},
    {"&Vert. Position (inch):", RKMSG_VERTPOSITIONINCH, TTextForm::Colon},
    {" Scanned document info ", RKMSG_SCANNDEDDOCUMENTINFO, TTextForm::Group},
    {"T&ransparent color:", RKMSG_TRANSPARENTCOLOR, TTextForm::Colon},
    {"&Background:", RKMSG_BACKGROUND, TTextForm::Colon},
    {"&Horiz. Position:", RKMSG_HORIZPOSITION, TTextForm::Colon},
    {"&Vert. Position:", RKMSG_VERTPOSITION, TTextForm::Colon},
    {"&Delay time:", RKMSG_DELAYTIME, TTextForm::Colon},
    {"&Transparent:", RKMSG_TRANSPARENT, TTextForm::Colon},
    {"I&nterlaced:", RKMSG_INTERLACED, TTextForm::Colon},
    {"&Filter", RKMSG_FILTER, TTextForm::Colon},
    {"Original size:", RKMSG_ORIGINALSIZE, TTextForm::Colon},
    {"Compressed size:", RKMSG_COMPRESSEDSIZE, TTextForm::Colon},
};

// Pairs each control under Parent with the table entry whose English caption it still shows. This
// works only while the captions are untranslated, so SetLanguage runs it before its first change
// and keeps the result. The stored pointers lead into the static table and stay valid for the life
// of the form.
void CollectPageTexts(TWinControl* Parent, std::vector<std::pair<TControl*, const TParamsPageText*>>& Texts) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* control = Parent->Controls(i);
    for (const TParamsPageText& text : kPageTexts) {
      if (control->Caption() == text.English) Texts.emplace_back(control, &text);
    }
    // A group box is matched for its own caption above and then searched too, since the rows
    // inside it are its children and not the sheet's.
    if (auto* group = dynamic_cast<TWinControl*>(control)) CollectPageTexts(group, Texts);
  }
}

constexpr std::int32_t kMaxInt = 2147483647;
// Written as a subtraction because 2147483648 does not fit a 32-bit int, so the minimum cannot be
// spelled as a negated literal of that type.
constexpr std::int32_t kMinInt = -kMaxInt - 1;

}  // namespace

// Creates the sheet with its four size labels and files them under Which. The build method that
// calls it adds the Rows afterwards. SetLanguage and LayOutPages go through pages_ and use the
// sheet pointers without a null check, so every page must have passed through here before either
// of them runs.
TTabSheet* TfIOPreviews::NewPage(TParamsPage Which, const char* Text) {
  auto* sheet = new TTabSheet(PageControl1);
  sheet->SetCaption(Text);
  PageLabels& labels = pages_[Which];
  labels.Sheet = sheet;
  // Both size captions are spelled exactly as in kPageTexts, so they get translated; the "---"
  // placeholders have no entry there and are left alone until a size is shown.
  labels.OriginalCaption = NewCaption(sheet, "Original size:");
  labels.OriginalValue = NewCaption(sheet, "---");
  labels.CompressedCaption = NewCaption(sheet, "Compressed size:");
  labels.CompressedValue = NewCaption(sheet, "---");
  return sheet;
}

// The calls, and the pages created inside each of them, follow the order of TParamsPage, which is
// declared to be the order of the tabs. Keep the two in step when a page is added.
void TfIOPreviews::BuildPages() {
  BuildJPEGPages();
  BuildTIFFPages();
  BuildGIFPages();
  BuildSimplePages();
}

// The full and the simplified page edit the same JPEG fields of the working copy. The full page
// sends its text edits to Edit22Change and everything else to TrackBar13Change; the simplified
// page has a pair of handlers of its own, for the quality alone.
void TfIOPreviews::BuildJPEGPages() {
  TTabSheet* full = NewPage(pgJPEG1, "JPEG");
  Edit22 = MakeOn<TEdit>(full);
  TrackBar13 = NewSlider(full, 0, 100, 5);
  ComboBox13 = List(full, {"RGB", "GrayScale", "YCbCr", "CMYK", "YCbCrK"});
  TGroupBox* advanced = NewGroup(full, " Advanced ");
  ComboBox1 = List(advanced, {"ISLOW", "IFAST", "FLOAT"});
  Edit23 = MakeOn<TEdit>(advanced);
  UpDown11 = MakeOn<TUpDown>(advanced);
  // The same upper limit that EditNumber applies to Edit23, so the arrows cannot produce a
  // smoothing factor which the handlers would then replace.
  UpDown11->Max = 100;
  CheckBox2 = Check(advanced, "&Optimal Huffman");
  CheckBox3 = Check(advanced, "P&rogressive");
  // Each block is a set of rows placed together. The second block also names the group box that
  // holds its controls; those controls are created on that box, not on the sheet.
  pages_[pgJPEG1].Rows = {
      {{{{NewCaption(full, "&Quality:")}, {Edit22, kNumberWidth}, {TrackBar13, kFillWidth}},
        {{NewCaption(full, "P&hotometric:")}, {ComboBox13}}}},
      {{{{NewCaption(advanced, "&DCT Method:")}, {ComboBox1}},
        {{NewCaption(advanced, "&Smoothing factor:")}, {Edit23, kNumberWidth}},
        {{CheckBox2}, {CheckBox3}}},
       advanced}};
  Edit22->OnChange = Edit23->OnChange = [this](TObject*) { Edit22Change(); };
  TrackBar13->OnChange = ComboBox1->OnChange = ComboBox13->OnChange = [this](TObject*) { TrackBar13Change(); };
  CheckBox2->OnClick = CheckBox3->OnClick = [this](TObject*) { TrackBar13Change(); };
  UpDown11->OnClick = [this](TObject*, TUDBtnType) { Edit23->SetText(Number(UpDown11->Position())); };

  TTabSheet* simple = NewPage(pgJPEG2, "JPEG");
  Edit16 = MakeOn<TEdit>(simple);
  TrackBar2 = NewSlider(simple, 0, 100, 5);
  pages_[pgJPEG2].Rows = {{{{{NewCaption(simple, "&Quality:")}, {Edit16, kNumberWidth}, {TrackBar2, kFillWidth}}}}};
  Edit16->OnChange = [this](TObject*) { Edit16Change(); };
  TrackBar2->OnChange = [this](TObject*) { TrackBar2Change(); };
}

// ComboBox2 and ComboBox16 are created empty here, because their entries depend on whether LZW is
// available; the other lists are filled at once. Positions in ComboBox3 are the photometric enum
// values that ApplyPage and ComboBox2Click convert directly.
void TfIOPreviews::BuildTIFFPages() {
  TTabSheet* full = NewPage(pgTIFF1, "TIFF");
  ComboBox2 = MakeOn<TComboBox>(full);
  ComboBox3 = List(full, {"WHITEISZERO/Gray", "BLACKISZERO/Gray", "RGB", "RGBPALETTE", "TRANSPMASK", "CMYK", "YCBCR",
                          "CIELAB"});
  ComboBox4 = ColorList(full, clTIFFFull);
  Edit1 = MakeOn<TEdit>(full);
  TGroupBox* info = NewGroup(full, " Scanned document info ");
  Edit4 = MakeOn<TEdit>(info);
  Edit5 = MakeOn<TEdit>(info);
  Edit6 = MakeOn<TEdit>(info);
  Edit7 = MakeOn<TEdit>(info);
  Edit8 = MakeOn<TEdit>(info);
  Edit2 = MakeOn<TEdit>(info);
  Edit3 = MakeOn<TEdit>(info);
  pages_[pgTIFF1].Rows = {
      {{{{NewCaption(full, "&Compression:")}, {ComboBox2}},
        {{NewCaption(full, "&Photometric:")}, {ComboBox3}}}},
      {{{{NewCaption(full, "Co&lors:")}, {ComboBox4}, {NewCaption(full, "&Image index:")},
         {Edit1, kNumberWidth}}}},
      {{{{NewCaption(info, "&Name:")}, {Edit4, kFillWidth}},
        {{NewCaption(info, "&Description:")}, {Edit5, kFillWidth}},
        {{NewCaption(info, "P&age name:")}, {Edit6, kFillWidth}},
        {{NewCaption(info, "Page N&umber:")}, {Edit7, kNumberWidth}, {NewCaption(info, "o&f")}, {Edit8, kNumberWidth}},
        {{NewCaption(info, "H&oriz. Position (inch):")}, {Edit2, kNumberWidth}},
        {{NewCaption(info, "&Vert. Position (inch):")}, {Edit3, kNumberWidth}}},
       info}};
  // Sender is passed on here, unlike on the other formats' pages, because ComboBox2Click must know
  // which of two linked lists the user changed so that it can adjust the other one.
  ComboBox2->OnChange = ComboBox3->OnChange = ComboBox4->OnChange = [this](TObject* Sender) { ComboBox2Click(Sender); };
  for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) {
    edit->OnChange = [this](TObject* Sender) { ComboBox2Click(Sender); };
  }

  TTabSheet* simple = NewPage(pgTIFF2, "TIFF");
  ComboBox16 = MakeOn<TComboBox>(simple);
  ComboBox17 = ColorList(simple, clTIFFSimple);
  pages_[pgTIFF2].Rows = {{{{{NewCaption(simple, "&Compression:")}, {ComboBox16}},
                            {{NewCaption(simple, "Co&lors:")}, {ComboBox17}}}}};
  ComboBox16->OnChange = ComboBox17->OnChange = [this](TObject* Sender) { ComboBox16Change(Sender); };
}

// Every control of the full page except the two colour panels reports to ComboBox5Click, which
// rereads the whole page. The panels open a colour choice instead and store nothing through that
// handler.
void TfIOPreviews::BuildGIFPages() {
  TTabSheet* full = NewPage(pgGIF1, "GIF");
  ComboBox5 = GIFColorList(full);
  Edit9 = MakeOn<TEdit>(full);
  CheckBox4 = Check(full, "&Transparent:");
  // Kept as a member because the label and Panel3 are enabled and disabled together with
  // CheckBox4, both when the page is filled and when the box is clicked.
  Label34 = NewCaption(full, "T&ransparent color:");
  Panel3 = ColorPanel(full);
  CheckBox5 = Check(full, "I&nterlaced:");
  Panel4 = ColorPanel(full);
  TGroupBox* advanced = NewGroup(full, " Advanced ");
  Edit10 = MakeOn<TEdit>(advanced);
  Edit11 = MakeOn<TEdit>(advanced);
  Edit12 = MakeOn<TEdit>(advanced);
  pages_[pgGIF1].Rows = {
      {{{{NewCaption(full, "Co&lors:")}, {ComboBox5}},
        {{NewCaption(full, "&Image index:")}, {Edit9, kNumberWidth}}}},
      {{{{CheckBox4}, {Label34}, {Panel3, kColorPanelWidth, kColorPanelHeight}},
        {{CheckBox5}, {NewCaption(full, "&Background:")}, {Panel4, kColorPanelWidth, kColorPanelHeight}}}},
      {{{{NewCaption(advanced, "&Horiz. Position:")}, {Edit10, kNumberWidth}},
        {{NewCaption(advanced, "&Vert. Position:")}, {Edit11, kNumberWidth}},
        {{NewCaption(advanced, "&Delay time:")}, {Edit12, kNumberWidth}, {NewCaption(advanced, "1/100 s")}}},
       advanced}};
  ComboBox5->OnChange = [this](TObject*) { ComboBox5Click(); };
  for (TEdit* edit : {Edit9, Edit10, Edit11, Edit12}) edit->OnChange = [this](TObject*) { ComboBox5Click(); };
  CheckBox4->OnClick = CheckBox5->OnClick = [this](TObject*) { ComboBox5Click(); };
  Panel3->OnClick = [this](TObject*) { Panel3Click(); };
  Panel4->OnClick = [this](TObject*) { Panel4Click(); };

  TTabSheet* simple = NewPage(pgGIF2, "GIF");
  ComboBox18 = GIFColorList(simple);
  pages_[pgGIF2].Rows = {{{{{NewCaption(simple, "Co&lors:")}, {ComboBox18}}}}};
  ComboBox18->OnChange = [this](TObject*) { ComboBox18Change(); };
}

// BMP, PCX, PNG, TGA and JPEG 2000 have a single page each, used by the full and the simplified
// dialog alike. The colour lists of PNG and TGA share one list kind, so an index means the same
// sample layout on both pages.
void TfIOPreviews::BuildSimplePages() {
  TTabSheet* bmp = NewPage(pgBMP, "BMP");
  ComboBox6 = List(bmp, {"UNCOMPRESSED", "RLE"});
  ComboBox7 = ColorList(bmp, clBMP);
  pages_[pgBMP].Rows = {{{{{NewCaption(bmp, "&Compression:")}, {ComboBox6}},
                          {{NewCaption(bmp, "Co&lors:")}, {ComboBox7}}}}};
  ComboBox6->OnChange = ComboBox7->OnChange = [this](TObject*) { ComboBox6Change(); };

  TTabSheet* pcx = NewPage(pgPCX, "PCX");
  ComboBox8 = List(pcx, {"UNCOMPRESSED", "RLE"});
  ComboBox9 = ColorList(pcx, clPCX);
  pages_[pgPCX].Rows = {{{{{NewCaption(pcx, "&Compression:")}, {ComboBox8}},
                          {{NewCaption(pcx, "Co&lors:")}, {ComboBox9}}}}};
  ComboBox8->OnChange = ComboBox9->OnChange = [this](TObject*) { ComboBox8Change(); };

  TTabSheet* png = NewPage(pgPNG, "PNG");
  ComboBox10 = ColorList(png, clPNGTGA);
  Label54 = NewCaption(png, "&Background:");
  Panel1 = ColorPanel(png);
  GroupBox3 = NewGroup(png, " Advanced ");
  ComboBox11 = List(GroupBox3, {"None", "Sub", "Paeth"});
  // Ten entries for the levels 0 to 9, with the position being the level: "None" is 0 and "Max" is
  // 9. ApplyPage clamps to that range before it selects.
  ComboBox12 = List(GroupBox3, {"None", "1", "2", "3", "4", "5", "6", "7", "8", "Max"});
  CheckBox6 = Check(GroupBox3, "I&nterlaced:");
  pages_[pgPNG].Rows = {
      {{{{NewCaption(png, "Co&lors:")}, {ComboBox10}}, {{Label54}, {Panel1, kColorPanelWidth, kColorPanelHeight}}}},
      {{{{NewCaption(GroupBox3, "&Filter")}, {ComboBox11}},
        {{NewCaption(GroupBox3, "Co&mpression")}, {ComboBox12}},
        {{CheckBox6}}},
       GroupBox3}};
  ComboBox10->OnChange = ComboBox11->OnChange = ComboBox12->OnChange = [this](TObject*) { ComboBox10Change(); };
  CheckBox6->OnClick = [this](TObject*) { ComboBox10Change(); };
  Panel1->OnClick = [this](TObject*) { Panel1Click(); };

  TTabSheet* tga = NewPage(pgTGA, "TGA");
  ComboBox14 = ColorList(tga, clPNGTGA);
  Label63 = NewCaption(tga, "&Background:");
  Panel5 = ColorPanel(tga);
  CheckBox1 = Check(tga, "Compression:");
  Label64 = NewCaption(tga, "&Name:");
  Edit13 = MakeOn<TEdit>(tga);
  Label65 = NewCaption(tga, "&Description:");
  Edit14 = MakeOn<TEdit>(tga);
  pages_[pgTGA].Rows = {{{{{NewCaption(tga, "Co&lors:")}, {ComboBox14}},
                          {{Label63}, {Panel5, kColorPanelWidth, kColorPanelHeight}},
                          {{CheckBox1}},
                          {{Label64}, {Edit13, kFillWidth}},
                          {{Label65}, {Edit14, kFillWidth}}}}};
  ComboBox14->OnChange = [this](TObject*) { ComboBox14Click(); };
  CheckBox1->OnClick = [this](TObject*) { ComboBox14Click(); };
  Edit13->OnChange = Edit14->OnChange = [this](TObject*) { ComboBox14Click(); };
  Panel5->OnClick = [this](TObject*) { Panel5Click(); };

  TTabSheet* j2k = NewPage(pgJ2000, "JPEG2000");
  Edit15 = MakeOn<TEdit>(j2k);
  // The slider counts thousandths: position 250 is a J2000_Rate of 0.25. Edit15 shows the same
  // whole number, and both are converted where the rate is read or written.
  TrackBar1 = NewSlider(j2k, 0, 1000, 20);
  Label71 = NewCaption(j2k, "P&hotometric:");
  ComboBox15 = List(j2k, {"GrayScale", "RGB", "YCbCr"});
  pages_[pgJ2000].Rows = {{{{{NewCaption(j2k, "&Rate:")}, {Edit15, kNumberWidth}, {TrackBar1, kFillWidth}},
                            {{Label71}, {ComboBox15}}}}};
  Edit15->OnChange = [this](TObject*) { Edit15Change(); };
  TrackBar1->OnChange = ComboBox15->OnChange = [this](TObject*) { TrackBar1Change(); };
}

// ---- The working-copy cycle ----

void TfIOPreviews::ResetParameters() {
  if (!Params) return;
  // The DCT method is set aside because Assign overwrites it. A record value above ioJPEG_FLOAT
  // has no entry in ComboBox1, so the working copy then returns to the method it had before the
  // reset.
  const TIOJPEGDctMethod dct = Work->JPEG_DCTMethod;
  Work->Assign(*Params);
  if (Params->JPEG_DCTMethod > ioJPEG_FLOAT) Work->JPEG_DCTMethod = dct;
  ResetColorChoices();
}

// Turns the record's samples and bits into the per-format colour choices, which live outside the
// working copy because each format offers another set. A record with 3 samples of 8 bits gives
// GIFBits 8, the 256-colour entry; one with 16 bits per sample is clamped to 8 as well.
void TfIOPreviews::ResetColorChoices() {
  const TSamplesBits pair{Params->SamplesPerPixel, Params->BitsPerSample};
  GIFBits = std::clamp(Params->BitsPerSample, 1, 8);
  const std::int32_t bmp = ColorListIndex(clBMP, pair);
  // A negative index means that the format's list has no such pair. BMPColors, and PCXColors
  // below, then keep their earlier choice, so the page still shows a usable entry.
  if (bmp >= 0) BMPColors = bmp;
  const std::int32_t pcx = ColorListIndex(clPCX, pair);
  if (pcx >= 0) PCXColors = pcx;
  PNGColors = TGAColors = ColorListIndex(clPNGTGA, pair);
}

// Fills one page's controls from the working copy. It leaves ControlsReady as it finds it, and the
// change handlers return at once while that is false. Filling a page with the flag raised would
// let a handler read controls that are only half filled and store their old values.
void TfIOPreviews::ApplyPage(TParamsPage Which) {
  TIOParamsVals& w = *Work;
  // The same flag goes into CompToCombo here and into ComboToComp in the handlers. Both directions
  // must agree on it, or a list position would come back as a different compression.
  const bool lzw = HasTIFFLZW();
  switch (Which) {
    case pgJPEG1:
      Edit22->SetText(Number(w.JPEG_Quality));
      TrackBar13->SetPosition(w.JPEG_Quality);
      ComboBox13->SetItemIndex(w.JPEG_ColorSpace);
      ComboBox1->SetItemIndex(w.JPEG_DCTMethod);
      CheckBox2->SetChecked(w.JPEG_OptimalHuffman);
      CheckBox3->SetChecked(w.JPEG_Progressive);
      Edit23->SetText(Number(w.JPEG_Smoothing));
      UpDown11->SetPosition(w.JPEG_Smoothing);
      break;
    case pgJPEG2:
      Edit16->SetText(Number(w.JPEG_Quality));
      TrackBar2->SetPosition(w.JPEG_Quality);
      break;
    case pgJ2000: {
      // Rounded to the nearest whole step, since a decimal rate is seldom exact in binary and the
      // product may fall just short of the step. A rate of 0.25 shows as 250.
      const int rate = static_cast<int>(std::nearbyint(w.J2000_Rate * 1000));
      Edit15->SetText(Number(rate));
      TrackBar1->SetPosition(rate);
      ComboBox15->SetItemIndex(w.J2000_ColorSpace);
      break;
    }
    case pgTIFF1: {
      // Bit depths that lie between the list's entries share one: 2 to 4 bits select entry 1 and 5
      // to 8 bits entry 2, so a 6-bit record shows as entry 2. A pair that matches no branch
      // leaves the selection unchanged here.
      if (w.SamplesPerPixel == 1) {
        if (w.BitsPerSample == 1) ComboBox4->SetItemIndex(0);
        else if (w.BitsPerSample >= 2 && w.BitsPerSample <= 4) ComboBox4->SetItemIndex(1);
        else if (w.BitsPerSample >= 5 && w.BitsPerSample <= 8) ComboBox4->SetItemIndex(2);
        else if (w.BitsPerSample == 16) ComboBox4->SetItemIndex(3);
      } else if (w.SamplesPerPixel == 3 && w.BitsPerSample == 8) {
        ComboBox4->SetItemIndex(4);
      }
      ComboBox2->SetItemIndex(CompToCombo(w.TIFF_Compression, lzw));
      Edit1->SetText(Number(w.TIFF_ImageIndex));
      ComboBox3->SetItemIndex(w.TIFF_Photometric);
      // The photometric has the last word over the pair, so this must follow the selection by
      // bits. CMYK with 4 samples of 8 bits matches nothing above and gets entry 4 here. A 1-bit
      // record marked RGB first selects entry 0 and is then moved to entry 4.
      if (w.TIFF_Photometric >= ioTIFF_CMYK) ComboBox4->SetItemIndex(4);
      else if (w.TIFF_Photometric <= ioTIFF_BLACKISZERO) ComboBox4->SetItemIndex(w.BitsPerSample == 1 ? 0 : 2);
      else if (ComboBox4->ItemIndex() == 0) ComboBox4->SetItemIndex(4);
      Edit4->SetText(w.TIFF_DocumentName);
      Edit5->SetText(w.TIFF_ImageDescription);
      Edit6->SetText(w.TIFF_PageName);
      Edit7->SetText(Number(w.TIFF_PageNumber));
      Edit8->SetText(Number(w.TIFF_PageCount));
      Edit2->SetText(Number(w.TIFF_XPos));
      Edit3->SetText(Number(w.TIFF_YPos));
      break;
    }
    case pgTIFF2:
      ComboBox16->SetItemIndex(CompToCombo(w.TIFF_Compression, lzw));
      // Showing this page can change the working copy: a fax compression forces 1 sample of 1 bit,
      // and JPEG 3 samples of 8 bits. It happens before the colour entry is chosen, so the list
      // shows the forced pair, and WriteParameters later stores that pair even if nobody touched
      // the page.
      if (IsFaxCompression(w.TIFF_Compression)) {
        w.BitsPerSample = 1;
        w.SamplesPerPixel = 1;
      } else if (w.TIFF_Compression == ioTIFF_JPEG) {
        w.BitsPerSample = 8;
        w.SamplesPerPixel = 3;
      }
      if (w.SamplesPerPixel == 1) {
        if (w.BitsPerSample == 1) ComboBox17->SetItemIndex(0);
        else if (w.BitsPerSample >= 2 && w.BitsPerSample <= 4) ComboBox17->SetItemIndex(1);
        else if (w.BitsPerSample >= 5 && w.BitsPerSample <= 8) ComboBox17->SetItemIndex(2);
        else if (w.BitsPerSample == 16) ComboBox17->SetItemIndex(3);
      } else if (w.SamplesPerPixel == 3 && w.BitsPerSample == 8) {
        ComboBox17->SetItemIndex(3);
      }
      break;
    case pgGIF1:
      ComboBox5->SetItemIndex(GIFBits - 1);
      Edit9->SetText(Number(w.GIF_ImageIndex));
      CheckBox4->SetChecked(w.GIF_HasTransparentColor);
      // The transparent colour can be picked only while transparency is on; ComboBox5Click repeats
      // this step whenever the box changes.
      Label34->SetEnabled(w.GIF_HasTransparentColor);
      Panel3->SetEnabled(w.GIF_HasTransparentColor);
      CheckBox5->SetChecked(w.GIF_Interlaced);
      Edit10->SetText(Number(w.GIF_XPos));
      Edit11->SetText(Number(w.GIF_YPos));
      Edit12->SetText(Number(w.GIF_DelayTime));
      break;
    case pgGIF2: ComboBox18->SetItemIndex(GIFBits - 1); break;
    case pgBMP:
      ComboBox6->SetItemIndex(w.BMP_Compression);
      ComboBox7->SetItemIndex(BMPColors);
      break;
    case pgPCX:
      ComboBox8->SetItemIndex(w.PCX_Compression);
      ComboBox9->SetItemIndex(PCXColors);
      break;
    case pgPNG:
      ComboBox10->SetItemIndex(PNGColors);
      ComboBox11->SetItemIndex(w.PNG_Filter);
      CheckBox6->SetChecked(w.PNG_Interlaced);
      // The clamp keeps a level outside the list's ten entries from selecting nothing. A level of
      // 12 shows as "Max", and the next change on the page stores 9.
      ComboBox12->SetItemIndex(std::clamp(w.PNG_CompressionLevel, 0, 9));
      break;
    case pgTGA:
      ComboBox14->SetItemIndex(TGAColors);
      CheckBox1->SetChecked(w.TGA_Compressed);
      Edit13->SetText(w.TGA_JobName);
      Edit14->SetText(w.TGA_ImageID);
      break;
    case pgCount: break;
  }
}

// Copies only the fields of the active page's format, so edits made on the pages of other formats
// stay in the working copy and never reach Params. The full and the simplified page of a format
// share a case because they edit the same fields. With no active page, or with no Params, nothing
// is written.
void TfIOPreviews::WriteParameters() {
  if (!Params) return;
  TIOParamsVals& p = *Params;
  const TIOParamsVals& w = *Work;
  // Samples and bits are one pair shared by all formats in the record, so they are written
  // together, from whichever colour choice belongs to the active format. The JPEG pages do not
  // write it.
  const auto writePair = [&p](TSamplesBits Pair) {
    p.SamplesPerPixel = Pair.first;
    p.BitsPerSample = Pair.second;
  };
  switch (ActivePage()) {
    case pgJPEG1:
    case pgJPEG2:
      p.JPEG_Quality = w.JPEG_Quality;
      p.JPEG_ColorSpace = w.JPEG_ColorSpace;
      // The guard matches the one in ResetParameters: a method outside the three listed ones does
      // not replace the record's own value.
      if (w.JPEG_DCTMethod <= ioJPEG_FLOAT) p.JPEG_DCTMethod = w.JPEG_DCTMethod;
      p.JPEG_OptimalHuffman = w.JPEG_OptimalHuffman;
      p.JPEG_Smoothing = w.JPEG_Smoothing;
      p.JPEG_Progressive = w.JPEG_Progressive;
      break;
    case pgJ2000:
      p.J2000_Rate = w.J2000_Rate;
      p.J2000_ColorSpace = w.J2000_ColorSpace;
      // JPEG 2000 has no colour list, so the pair follows from its colour space: grey gives 1
      // sample of 8 bits, and RGB or YCbCr gives 3 samples of 8 bits.
      writePair({w.J2000_ColorSpace == ioJ2000_GRAYLEV ? 1 : 3, 8});
      break;
    case pgTIFF1:
    case pgTIFF2:
      p.TIFF_Compression = w.TIFF_Compression;
      p.TIFF_ImageIndex = w.TIFF_ImageIndex;
      p.TIFF_Photometric = w.TIFF_Photometric;
      p.TIFF_XPos = w.TIFF_XPos;
      p.TIFF_YPos = w.TIFF_YPos;
      p.TIFF_DocumentName = w.TIFF_DocumentName;
      p.TIFF_ImageDescription = w.TIFF_ImageDescription;
      p.TIFF_PageName = w.TIFF_PageName;
      p.TIFF_PageNumber = w.TIFF_PageNumber;
      p.TIFF_PageCount = w.TIFF_PageCount;
      // TIFF edits the pair in the working copy itself, unlike the formats that keep a colour
      // index of their own, so it is copied without a list lookup.
      writePair({w.SamplesPerPixel, w.BitsPerSample});
      break;
    case pgGIF1:
    case pgGIF2:
      p.GIF_ImageIndex = w.GIF_ImageIndex;
      p.GIF_XPos = w.GIF_XPos;
      p.GIF_YPos = w.GIF_YPos;
      p.GIF_DelayTime = w.GIF_DelayTime;
      p.GIF_HasTransparentColor = w.GIF_HasTransparentColor;
      p.GIF_TransparentColor = w.GIF_TransparentColor;
      p.GIF_Interlaced = w.GIF_Interlaced;
      p.GIF_Background = w.GIF_Background;
      // Only the bit depth is written; the record's samples per pixel stay as they are.
      p.BitsPerSample = GIFBits;
      break;
    case pgBMP:
      p.BMP_Compression = w.BMP_Compression;
      writePair(ColorListPair(clBMP, BMPColors));
      break;
    case pgPCX:
      p.PCX_Compression = w.PCX_Compression;
      writePair(ColorListPair(clPCX, PCXColors));
      break;
    case pgPNG:
      writePair(ColorListPair(clPNGTGA, PNGColors));
      p.PNG_Background = w.PNG_Background;
      p.PNG_Interlaced = w.PNG_Interlaced;
      p.PNG_Filter = w.PNG_Filter;
      p.PNG_CompressionLevel = w.PNG_CompressionLevel;
      break;
    case pgTGA:
      writePair(ColorListPair(clPNGTGA, TGAColors));
      p.TGA_Background = w.TGA_Background;
      p.TGA_Compressed = w.TGA_Compressed;
      p.TGA_JobName = w.TGA_JobName;
      p.TGA_ImageID = w.TGA_ImageID;
      break;
    case pgCount: break;
  }
}

// ---- Change handlers ----

std::int32_t TfIOPreviews::EditNumber(TEdit* Edit, std::int32_t Default, std::int32_t Min, std::int32_t Max) {
  // The text is read twice. The first read gives the value to use. The second has no limits and
  // falls back on that value, so it can differ only when a number beyond the range was typed: 150
  // in a 0 to 100 edit reads as 150 and is replaced. An edit without a number yields the used
  // value both times and keeps its text, so the user can clear it and go on typing.
  const std::int32_t used = TypedNumber(Edit->Text(), Default, Min, Max);
  // Read without limits, a number beyond the range differs from the one used.
  if (TypedNumber(Edit->Text(), used, kMinInt, kMaxInt) != used) {
    // The flag is lowered so that replacing the text does not start the edit's own change handler
    // again, and then put back to what it was, not simply raised.
    const bool ready = ControlsReady;
    ControlsReady = false;
    Edit->SetText(Number(used));
    ControlsReady = ready;
  }
  return used;
}

// Serves the quality and the smoothing edit. The slider is moved first because TrackBar13Change
// takes the quality from it and not from the text. Clearing the quality while it is 75 gives the
// default 50: the slider goes to 50, and TrackBar13Change writes "50" into the edit. Should moving
// the slider already have run that handler, the explicit call finds nothing changed and returns.
void TfIOPreviews::Edit22Change() {
  if (!ControlsReady) return;
  const std::int32_t quality = EditNumber(Edit22, 50, 0, 100);
  const std::int32_t smoothing = EditNumber(Edit23, 0, 0, 100);
  if (quality != Work->JPEG_Quality || smoothing != Work->JPEG_Smoothing) {
    TrackBar13->SetPosition(quality);
    TrackBar13Change();
  }
  EnableApply();
}

// The one place where the full JPEG page is stored. It compares all six settings with the working
// copy first, which ends the round trip between edit and slider and saves a preview run when
// nothing has changed.
void TfIOPreviews::TrackBar13Change() {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const std::int32_t smoothing = EditNumber(Edit23, 0, 0, 100);
  if (TrackBar13->Position() == w.JPEG_Quality && ComboBox13->ItemIndex() == w.JPEG_ColorSpace &&
      ComboBox1->ItemIndex() == w.JPEG_DCTMethod && CheckBox2->Checked() == w.JPEG_OptimalHuffman &&
      CheckBox3->Checked() == w.JPEG_Progressive && smoothing == w.JPEG_Smoothing) {
    return;
  }
  w.JPEG_Quality = TrackBar13->Position();
  // Writing the quality back into the edit must not lead into Edit22Change again. The flag can
  // simply be raised afterwards, because the check at the top has shown that it was up.
  ControlsReady = false;
  Edit22->SetText(Number(w.JPEG_Quality));
  ControlsReady = true;
  // A list without a selection returns -1, which is no enum value; the working copy then keeps the
  // setting it has. The same holds for the DCT list.
  if (ComboBox13->ItemIndex() >= 0) w.JPEG_ColorSpace = static_cast<TIOJPEGColorspace>(ComboBox13->ItemIndex());
  if (ComboBox1->ItemIndex() >= 0) w.JPEG_DCTMethod = static_cast<TIOJPEGDctMethod>(ComboBox1->ItemIndex());
  w.JPEG_OptimalHuffman = CheckBox2->Checked();
  w.JPEG_Smoothing = smoothing;
  w.JPEG_Progressive = CheckBox3->Checked();
  PreviewIfLocked();
  EnableApply();
}

// The slider again carries the value to the handler that stores it, as on the full page. Apply is
// enabled even if the typed number equals the stored quality.
void TfIOPreviews::Edit16Change() {
  if (!ControlsReady) return;
  const std::int32_t quality = EditNumber(Edit16, 50, 0, 100);
  if (quality != Work->JPEG_Quality) {
    TrackBar2->SetPosition(quality);
    TrackBar2Change();
  }
  EnableApply();
}

void TfIOPreviews::TrackBar2Change() {
  if (!ControlsReady) return;
  if (TrackBar2->Position() != Work->JPEG_Quality) {
    Work->JPEG_Quality = TrackBar2->Position();
    ControlsReady = false;
    Edit16->SetText(Number(Work->JPEG_Quality));
    ControlsReady = true;
    PreviewIfLocked();
    EnableApply();
  }
}

// The edit holds thousandths, so 250 becomes a rate of 0.25, and an edit without a number counts
// as 1000, a rate of 1.0.
void TfIOPreviews::Edit15Change() {
  if (!ControlsReady) return;
  const double rate = EditNumber(Edit15, 1000, 0, 1000) / 1000.0;
  if (rate != Work->J2000_Rate) {
    TrackBar1->SetPosition(static_cast<int>(std::trunc(rate * 1000)));
    TrackBar1Change();
  }
  EnableApply();
}

// Stores both settings of the JPEG 2000 page. The stored rate is rounded back to a whole step
// before it is compared with the slider, so a small binary remainder does not count as a change
// and start a preview.
void TfIOPreviews::TrackBar1Change() {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  if (TrackBar1->Position() == std::nearbyint(w.J2000_Rate * 1000) && ComboBox15->ItemIndex() == w.J2000_ColorSpace) {
    return;
  }
  w.J2000_Rate = TrackBar1->Position() / 1000.0;
  if (ComboBox15->ItemIndex() >= 0) w.J2000_ColorSpace = static_cast<TIOJ2000ColorSpace>(ComboBox15->ItemIndex());
  ControlsReady = false;
  Edit15->SetText(Number(static_cast<int>(std::nearbyint(w.J2000_Rate * 1000))));
  ControlsReady = true;
  PreviewIfLocked();
  EnableApply();
}

// Handles all three lists and all eight edits of the full TIFF page. A change of the photometric
// or colour list first adjusts the other list to a matching entry; then both lists are read again
// and stored. The edits are stored on every call but do not start a preview of their own.
void TfIOPreviews::ComboBox2Click(TObject* Sender) {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const int photometric = ComboBox3->ItemIndex();
  const int colors = ComboBox4->ItemIndex();
  if (Sender == ComboBox3) {
    // RGB, CMYK and the photometrics after it need full colour, entry 4, and a palette takes entry
    // 2. The two grey ones keep the 1-bit entry if it is selected and otherwise move to entry 2,
    // so choosing YCBCR while 1 bit is selected moves the colours to entry 4.
    if (photometric == ioTIFF_RGB || photometric >= ioTIFF_CMYK) ComboBox4->SetItemIndex(4);
    else if (photometric == ioTIFF_RGBPALETTE) ComboBox4->SetItemIndex(2);
    else if (photometric <= ioTIFF_BLACKISZERO && colors != 0) ComboBox4->SetItemIndex(2);
  } else if (Sender == ComboBox4) {
    // The other direction: the 1-bit entry falls back to BLACKISZERO unless a grey photometric is
    // already chosen, which keeps WHITEISZERO. Entry 1 always means a palette, while entry 2 turns
    // to a palette only from RGB or from those after RGBPALETTE, so 8-bit grey stays grey.
    if (colors == 0 && photometric > ioTIFF_BLACKISZERO) ComboBox3->SetItemIndex(ioTIFF_BLACKISZERO);
    else if (colors == 1) ComboBox3->SetItemIndex(ioTIFF_RGBPALETTE);
    else if (colors == 2 && (photometric == ioTIFF_RGB || photometric > ioTIFF_RGBPALETTE)) {
      ComboBox3->SetItemIndex(ioTIFF_RGBPALETTE);
    }
  }
  const TIOTIFFCompression compression = ComboToComp(ComboBox2->ItemIndex(), HasTIFFLZW());
  // Without a selection the index is -1; it is raised to 0, the first photometric, so that the
  // cast gets a listed value.
  const auto newPhotometric = static_cast<TIOTIFFPhotometInterpret>(std::max(ComboBox3->ItemIndex(), 0));
  // No colour entry chosen: the record's pair stays.
  TSamplesBits pair = ComboBox4->ItemIndex() >= 0 ? ColorListPair(clTIFFFull, ComboBox4->ItemIndex())
                                                  : TSamplesBits{w.SamplesPerPixel, w.BitsPerSample};
  // The colour list has no entry of its own for four samples, and CMYK shares entry 4 with RGB, so
  // the pair is corrected after the lookup.
  if (newPhotometric == ioTIFF_CMYK) pair = {4, 8};
  // Only compression, photometric and pair are compared, so typing in the document fields does not
  // encode the image again at each key.
  if (compression != w.TIFF_Compression || newPhotometric != w.TIFF_Photometric || pair.first != w.SamplesPerPixel ||
      pair.second != w.BitsPerSample) {
    w.TIFF_Compression = compression;
    w.TIFF_Photometric = newPhotometric;
    w.SamplesPerPixel = pair.first;
    w.BitsPerSample = pair.second;
    PreviewIfLocked();
  }
  // The image index is limited to 0 to 1000, and the page numbers cannot be negative. The two
  // positions accept the whole 32-bit range, so for them EditNumber never replaces the text.
  w.TIFF_ImageIndex = EditNumber(Edit1, 0, 0, 1000);
  w.TIFF_XPos = EditNumber(Edit2, 0, kMinInt, kMaxInt);
  w.TIFF_YPos = EditNumber(Edit3, 0, kMinInt, kMaxInt);
  w.TIFF_PageNumber = EditNumber(Edit7, 0, 0, kMaxInt);
  w.TIFF_PageCount = EditNumber(Edit8, 0, 0, kMaxInt);
  w.TIFF_DocumentName = Edit4->Text();
  w.TIFF_ImageDescription = Edit5->Text();
  w.TIFF_PageName = Edit6->Text();
  EnableApply();
}

// The simplified TIFF page has no photometric list, so the compression chosen here also sets it.
// Whichever list the user changed wins, and the other follows. The values start from the working
// copy, so whatever a choice does not affect keeps its stored setting.
void TfIOPreviews::ComboBox16Change(TObject* Sender) {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const bool lzw = HasTIFFLZW();
  TIOTIFFCompression compression = w.TIFF_Compression;
  TIOTIFFPhotometInterpret photometric = w.TIFF_Photometric;
  TSamplesBits pair{w.SamplesPerPixel, w.BitsPerSample};
  if (Sender == ComboBox16) {
    compression = ComboToComp(ComboBox16->ItemIndex(), lzw);
    // Fax coding works on two-level images, so it brings 1 sample of 1 bit and BLACKISZERO. JPEG
    // brings 3 samples of 8 bits and YCBCR. Any other compression leaves the colours and the
    // photometric as they were.
    if (IsFaxCompression(compression)) {
      ComboBox17->SetItemIndex(0);
      pair = {1, 1};
      photometric = ioTIFF_BLACKISZERO;
    } else if (compression == ioTIFF_JPEG) {
      ComboBox17->SetItemIndex(3);
      pair = {3, 8};
      photometric = ioTIFF_YCBCR;
    }
  } else {
    pair = ColorListPair(clTIFFSimple, ComboBox17->ItemIndex());
    // More than one bit cannot go with a fax compression, so a colour choice such as 8 bits, made
    // while a fax entry is selected, drops the compression to uncompressed, item 0 of the list.
    if (pair.second > 1 && (compression == ioTIFF_UNCOMPRESSED || IsFaxCompression(compression))) {
      compression = ioTIFF_UNCOMPRESSED;
      ComboBox16->SetItemIndex(0);
    }
    if (pair.second != 8 && pair.first != 3 && compression == ioTIFF_JPEG) {
      compression = ioTIFF_UNCOMPRESSED;
      ComboBox16->SetItemIndex(0);
    }
  }
  if (compression != w.TIFF_Compression || photometric != w.TIFF_Photometric || pair.first != w.SamplesPerPixel ||
      pair.second != w.BitsPerSample) {
    w.TIFF_Compression = compression;
    w.TIFF_Photometric = photometric;
    w.SamplesPerPixel = pair.first;
    w.BitsPerSample = pair.second;
    PreviewIfLocked();
  }
  EnableApply();
}

// Rereads the whole GIF page for any of its controls. Only the number of colours and interlacing
// start a preview; the index, positions, delay and transparency are stored without one.
void TfIOPreviews::ComboBox5Click() {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  // Turns the position into bits: "16" at index 3 gives 4. No selection, -1, is treated as index 0
  // and gives 1 bit, so GIFBits stays within 1 to 8.
  const std::int32_t bits = std::max(ComboBox5->ItemIndex(), 0) + 1;
  if (bits != GIFBits || CheckBox5->Checked() != w.GIF_Interlaced) {
    GIFBits = bits;
    w.GIF_Interlaced = CheckBox5->Checked();
    PreviewIfLocked();
  }
  w.GIF_ImageIndex = EditNumber(Edit9, 0, 0, 1000);
  // Positions and delay are kept within 0 to 65535, the 16-bit unsigned range in which a GIF file
  // stores them.
  w.GIF_XPos = EditNumber(Edit10, 0, 0, 65535);
  w.GIF_YPos = EditNumber(Edit11, 0, 0, 65535);
  w.GIF_DelayTime = EditNumber(Edit12, 0, 0, 65535);
  w.GIF_HasTransparentColor = CheckBox4->Checked();
  Label34->SetEnabled(w.GIF_HasTransparentColor);
  Panel3->SetEnabled(w.GIF_HasTransparentColor);
  w.GIF_Interlaced = CheckBox5->Checked();
  EnableApply();
}

// Sets the same GIFBits as the full page; the other GIF settings keep the values that came from
// Params.
void TfIOPreviews::ComboBox18Change() {
  if (!ControlsReady) return;
  const std::int32_t bits = std::max(ComboBox18->ItemIndex(), 0) + 1;
  if (bits != GIFBits) {
    GIFBits = bits;
    PreviewIfLocked();
  }
  EnableApply();
}

// The colour choice is kept as a list index and becomes samples and bits only in WriteParameters,
// by way of ColorListPair. A missing selection in either list counts as its first entry.
void TfIOPreviews::ComboBox6Change() {
  if (!ControlsReady) return;
  const int colors = std::max(ComboBox7->ItemIndex(), 0);
  const auto compression = ComboBox6->ItemIndex() > 0 ? ioBMP_RLE : ioBMP_UNCOMPRESSED;
  if (colors != BMPColors || compression != Work->BMP_Compression) {
    BMPColors = colors;
    Work->BMP_Compression = compression;
    PreviewIfLocked();
  }
  EnableApply();
}

// Works as the BMP handler does, but with PCXColors and the PCX list, whose indexes are not
// interchangeable with the BMP ones.
void TfIOPreviews::ComboBox8Change() {
  if (!ControlsReady) return;
  const int colors = std::max(ComboBox9->ItemIndex(), 0);
  const auto compression = ComboBox8->ItemIndex() > 0 ? ioPCX_RLE : ioPCX_UNCOMPRESSED;
  if (colors != PCXColors || compression != Work->PCX_Compression) {
    PCXColors = colors;
    Work->PCX_Compression = compression;
    PreviewIfLocked();
  }
  EnableApply();
}

void TfIOPreviews::ComboBox10Change() {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const int colors = std::max(ComboBox10->ItemIndex(), 0);
  const auto filter = static_cast<TIOPNGFilter>(std::max(ComboBox11->ItemIndex(), 0));
  // The position is the level itself, 0 to 9, so no conversion is needed when it is stored or
  // shown.
  const int level = std::max(ComboBox12->ItemIndex(), 0);
  // Any of the four settings changes the encoded file, so each one starts a preview if it differs.
  // The background is not among them, since it is chosen through Panel1.
  if (colors != PNGColors || CheckBox6->Checked() != w.PNG_Interlaced || filter != w.PNG_Filter ||
      level != w.PNG_CompressionLevel) {
    PNGColors = colors;
    w.PNG_Interlaced = CheckBox6->Checked();
    w.PNG_Filter = filter;
    w.PNG_CompressionLevel = level;
    PreviewIfLocked();
  }
  EnableApply();
}

// Colours and compression are compared and may start a preview. The two texts are copied on every
// call without one, so typing a name does not encode the image again.
void TfIOPreviews::ComboBox14Click() {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const int colors = std::max(ComboBox14->ItemIndex(), 0);
  if (colors != TGAColors || CheckBox1->Checked() != w.TGA_Compressed) {
    TGAColors = colors;
    w.TGA_Compressed = CheckBox1->Checked();
    PreviewIfLocked();
  }
  w.TGA_JobName = Edit13->Text();
  w.TGA_ImageID = Edit14->Text();
  EnableApply();
}

// ---- Texts ----

void TfIOPreviews::SetLanguage(TMsgLanguage Language) {
  SetFontCharset(CodePageCharset(RKMsgCodePage(Language)));
  const auto word = [Language](TMsgLanguageWords Word) { return rkmsg(Word, Language); };
  SetCaption(word(RKMSG_PARAMETERSPREVIEW));
  Label1->SetCaption(word(RKMSG_SOURCE) + ":");
  Label2->SetCaption(word(RKMSG_RESULT) + ":");
  Button1->SetCaption(word(RKMSG_OK));
  Button2->SetCaption(word(RKMSG_CANCEL));
  Button3->SetCaption(word(RKMSG_PREVIEW));
  Button4->SetCaption(word(RKMSG_APPLY));
  SpeedButton1->SetHint(word(RKMSG_LOCKPREVIEW));
  // The English captions name the words; they are looked up once, before the first change.
  if (pageTexts_.empty()) {
    // All pages are searched, hidden ones included, so a page that is shown later already has its
    // texts in the right language.
    for (const PageLabels& page : pages_) CollectPageTexts(page.Sheet, pageTexts_);
  }
  for (const auto& [control, text] : pageTexts_) {
    const AnsiString translated = word(text->Word);
    switch (text->Form) {
      case TTextForm::Colon: control->SetCaption(translated + ":"); break;
      case TTextForm::Plain: control->SetCaption(translated); break;
      case TTextForm::Group: control->SetCaption(" " + translated + " "); break;
    }
  }
  // The PNG page's interlace box has no colon, unlike the GIF page's.
  CheckBox6->SetCaption(word(RKMSG_INTERLACED));
  // Picked up by the palette dialog for its Cancel button; the "&" in front makes the first letter
  // the accelerator.
  PaletteCancelCaption = "&" + word(RKMSG_CANCEL);
  // Last, because the rows are measured from the captions: translated words differ in width, and
  // the new character set can alter the text as well.
  LayOutPages();
}

// ---- Placement ----

void TfIOPreviews::LayOutPages() {
  // The sizes need room for the largest file the dialog can count.
  const auto sizesWidth = [](const PageLabels& page) {
    // The column is as wide as the widest of both captions and a sample of ten digits, not the
    // current value, so it does not shift when a preview replaces "---" by a size.
    return std::max({page.OriginalCaption->PreferredWidth(), page.CompressedCaption->PreferredWidth(),
                     page.OriginalValue->TextWidth("9999999999 bytes")});
  };
  // The sizes stand beside the content, or below it in the simplified dialogs.
  const auto besideContent = [&](const PageLabels& page) {
    // The width a page needs beyond its rows. In the simplified dialog that is the right margin
    // alone; in the full one it is the gap, the size column and the right margin.
    return SimplifiedParamsDialogs ? kPageMargin : 2 * kPageMargin + sizesWidth(page);
  };
  // Two passes are needed. The first finds the width the widest visible page asks for; only when
  // that is settled can the second place the rows and learn how tall the pages get. Hidden pages
  // are skipped in both, so they cannot enlarge the form.
  int needed = 0;
  for (const PageLabels& page : pages_) {
    if (!PageControl1->TabVisible(page.Sheet->PageIndex())) continue;
    needed = std::max(needed, PageRight({{kPageMargin, 0, page.Rows}}) + besideContent(page));
  }
  FitPagesWidth(*this, *PageControl1, kPagesWidth, needed);
  // The buttons stand right of the pages, however wide these grow.
  const int buttonsLeft = std::max(kButtonsLeft, PageControl1->Left() + PageControl1->Width() + kButtonsGap);
  // The left edge is the designed 552 or, if the pages grew, their right edge plus the gap. Pages
  // at left 8 and 520 wide give 8 + 520 + 24 = 552, so any further widening pushes the buttons
  // along.
  for (TControl* button : std::initializer_list<TControl*>{Button1, Button2, Button3, Button4, SpeedButton1}) {
    button->SetLeft(buttonsLeft);
  }
  // Read only after FitPagesWidth, which may have widened the page control.
  const int width = PageControl1->PageWidth();
  int lowest = 0;
  for (const PageLabels& page : pages_) {
    if (!PageControl1->TabVisible(page.Sheet->PageIndex())) continue;
    const int sizeWidth = sizesWidth(page);
    // The simplified dialog sets the two sizes side by side, captions over values, to save height;
    // the full dialog stacks all four labels in one column.
    const TRowTable sizes = SimplifiedParamsDialogs
                                ? TRowTable{{{page.OriginalCaption, sizeWidth}, {page.CompressedCaption, sizeWidth}},
                                            {{page.OriginalValue, sizeWidth}, {page.CompressedValue, sizeWidth}}}
                                : TRowTable{{{page.OriginalCaption, sizeWidth}},
                                            {{page.OriginalValue, sizeWidth}},
                                            {{page.CompressedCaption, sizeWidth}},
                                            {{page.CompressedValue, sizeWidth}}};
    // What is left for the rows: in the full dialog the page width less three margins and the size
    // column, in the simplified one the width less two margins.
    const int contentWidth = width - kPageMargin - besideContent(page);
    const int right = width - kPageMargin;
    const int contentBottom = LayOutPage({{kPageMargin, contentWidth, page.Rows}}, kPageMargin, right);
    // Below the content the sizes start one margin further down, and their end is the page's end.
    // Beside it they start at the top margin, and the page ends at the lower of the two columns.
    const int bottom = SimplifiedParamsDialogs
                           ? LayOutPage({{kPageMargin, contentWidth, {{sizes}}}}, contentBottom + kPageMargin, right)
                           : std::max(contentBottom,
                                      LayOutPage({{right - sizeWidth, sizeWidth, {{sizes}}}}, kPageMargin, right));
    lowest = std::max(lowest, bottom);
  }
  // The captions get their size first, since each view is then placed below its caption, and a
  // larger font pushes the view down.
  for (TLabel* caption : {Label1, Label2}) FitToCaption(*caption);
  PlaceUnderCaption(*Rastek1, *Label1, kViewsTop);
  PlaceUnderCaption(*Rastek2, *Label2, kViewsTop);
  // The up-down buttons ride on their edit's right edge.
  UpDown11->SetBounds(Edit23->Left() + Edit23->Width(), Edit23->Top(), kUpDownWidth, Edit23->Height());
  // The designed height is the least the pages get; lowest, the deepest end of any visible page,
  // makes them and the form grow. This has to wait until every page is placed.
  FitPagesAndForm(*this, *PageControl1, SimplifiedParamsDialogs ? kSimplifiedPagesHeight : kPagesHeight, lowest);
  FitButtonColumn(*this, {Button1, Button2, Button3, Button4}, kButtonWidth);
  // Done last, when width and height are final; centred any earlier, the form would sit off the
  // middle after growing.
  CentreOnScreen(*this);
}
