// The format pages of the parameters preview: their controls, how the working copy is shown
// in them and read back, and what OK writes.

#include <algorithm>
#include <cmath>

#include "imaging/dialogs/PlaceControl.h"
#include "imaging/dialogs/params/IOPreviewsForm.h"

namespace {

TLabel* NewCaption(TWinControl* Parent, const char* Text, int Left, int Top) {
  auto* label = new TLabel(Parent);
  label->SetParent(Parent);
  label->SetCaption(Text);
  label->SetBounds(Left, Top, 120, 16);
  return label;
}

// The pages' fields are all of one height.
template <class Control>
Control* Place(TWinControl* Parent, int Left, int Top, int Width) {
  return PlaceControl<Control>(Parent, Left, Top, Width, 22);
}

TComboBox* List(TWinControl* Parent, int Left, int Top, std::initializer_list<const char*> Items) {
  auto* list = Place<TComboBox>(Parent, Left, Top, 130);
  for (const char* item : Items) list->Add(item);
  return list;
}

TComboBox* ColorList(TWinControl* Parent, int Left, int Top, TColorList Which) {
  auto* list = Place<TComboBox>(Parent, Left, Top, 130);
  for (std::int32_t i = 0; i < ColorListCount(Which); ++i) list->Add(ColorListItem(Which, i));
  return list;
}

TComboBox* GIFColorList(TWinControl* Parent, int Left, int Top) {
  return List(Parent, Left, Top, {"B/W", "4", "8", "16", "32", "64", "128", "256"});
}

TTrackBar* Track(TWinControl* Parent, int Left, int Top, int Max, int Frequency) {
  auto* track = Place<TTrackBar>(Parent, Left, Top, 200);
  track->SetRange(0, Max);
  track->SetFrequency(Frequency);
  track->SetThumbLength(10);
  return track;
}

TCheckBox* Check(TWinControl* Parent, const char* Text, int Left, int Top) {
  auto* box = Place<TCheckBox>(Parent, Left, Top, 140);
  box->SetCaption(Text);
  return box;
}

TPanel* ColorPanel(TWinControl* Parent, int Left, int Top) {
  auto* panel = Place<TPanel>(Parent, Left, Top, 40);
  return panel;
}

AnsiString Number(std::int32_t Value) { return std::to_string(Value); }

}  // namespace

enum class TTextForm { Colon, Plain, Group };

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

void CollectPageTexts(TWinControl* Parent, std::vector<std::pair<TControl*, const TParamsPageText*>>& Texts) {
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    TControl* control = Parent->Controls(i);
    for (const TParamsPageText& text : kPageTexts) {
      if (control->Caption() == text.English) Texts.emplace_back(control, &text);
    }
    if (auto* group = dynamic_cast<TWinControl*>(control)) CollectPageTexts(group, Texts);
  }
}

constexpr std::int32_t kMaxInt = 2147483647;
constexpr std::int32_t kMinInt = -kMaxInt - 1;

}  // namespace

TTabSheet* TfIOPreviews::NewPage(TParamsPage Which, const char* Text) {
  auto* sheet = new TTabSheet(PageControl1);
  sheet->SetCaption(Text);
  PageLabels& labels = pages_[Which];
  labels.Sheet = sheet;
  labels.OriginalCaption = NewCaption(sheet, "Original size:", 380, 8);
  labels.OriginalValue = NewCaption(sheet, "---", 380, 24);
  labels.CompressedCaption = NewCaption(sheet, "Compressed size:", 380, 48);
  labels.CompressedValue = NewCaption(sheet, "---", 380, 64);
  return sheet;
}

void TfIOPreviews::BuildPages() {
  BuildJPEGPages();
  BuildTIFFPages();
  BuildGIFPages();
  BuildSimplePages();
}

void TfIOPreviews::BuildJPEGPages() {
  TTabSheet* full = NewPage(pgJPEG1, "JPEG");
  NewCaption(full, "&Quality:", 8, 8);
  Edit22 = Place<TEdit>(full, 100, 8, 50);
  TrackBar13 = Track(full, 160, 8, 100, 5);
  NewCaption(full, "P&hotometric:", 8, 40);
  ComboBox13 = List(full, 100, 40, {"RGB", "GrayScale", "YCbCr", "CMYK", "YCbCrK"});
  auto* advanced = Place<TGroupBox>(full, 8, 70, 360);
  advanced->SetBounds(8, 70, 360, 110);
  advanced->SetCaption(" Advanced ");
  NewCaption(advanced, "&DCT Method:", 8, 20);
  ComboBox1 = List(advanced, 120, 20, {"ISLOW", "IFAST", "FLOAT"});
  NewCaption(advanced, "&Smoothing factor:", 8, 48);
  Edit23 = Place<TEdit>(advanced, 120, 48, 50);
  UpDown11 = Place<TUpDown>(advanced, 172, 48, 16);
  UpDown11->Max = 100;
  CheckBox2 = Check(advanced, "&Optimal Huffman", 8, 76);
  CheckBox3 = Check(advanced, "P&rogressive", 170, 76);
  Edit22->OnChange = Edit23->OnChange = [this](TObject*) { Edit22Change(); };
  TrackBar13->OnChange = ComboBox1->OnChange = ComboBox13->OnChange = [this](TObject*) { TrackBar13Change(); };
  CheckBox2->OnClick = CheckBox3->OnClick = [this](TObject*) { TrackBar13Change(); };
  UpDown11->OnClick = [this](TObject*, TUDBtnType) { Edit23->SetText(Number(UpDown11->Position())); };

  TTabSheet* simple = NewPage(pgJPEG2, "JPEG");
  NewCaption(simple, "&Quality:", 8, 8);
  Edit16 = Place<TEdit>(simple, 100, 8, 50);
  TrackBar2 = Track(simple, 160, 8, 100, 5);
  Edit16->OnChange = [this](TObject*) { Edit16Change(); };
  TrackBar2->OnChange = [this](TObject*) { TrackBar2Change(); };
}

void TfIOPreviews::BuildTIFFPages() {
  TTabSheet* full = NewPage(pgTIFF1, "TIFF");
  NewCaption(full, "&Compression:", 8, 8);
  ComboBox2 = Place<TComboBox>(full, 100, 8, 130);
  NewCaption(full, "&Image index:", 240, 8);
  Edit1 = Place<TEdit>(full, 320, 8, 50);
  NewCaption(full, "&Photometric:", 8, 34);
  ComboBox3 = List(full, 100, 34,
                   {"WHITEISZERO/Gray", "BLACKISZERO/Gray", "RGB", "RGBPALETTE", "TRANSPMASK", "CMYK", "YCBCR", "CIELAB"});
  NewCaption(full, "Co&lors:", 240, 34);
  ComboBox4 = ColorList(full, 290, 34, clTIFFFull);
  auto* info = Place<TGroupBox>(full, 8, 62, 360);
  info->SetBounds(8, 62, 360, 150);
  info->SetCaption(" Scanned document info ");
  NewCaption(info, "&Name:", 8, 20);
  Edit4 = Place<TEdit>(info, 150, 20, 200);
  NewCaption(info, "&Description:", 8, 44);
  Edit5 = Place<TEdit>(info, 150, 44, 200);
  NewCaption(info, "P&age name:", 8, 68);
  Edit6 = Place<TEdit>(info, 150, 68, 200);
  NewCaption(info, "Page N&umber:", 8, 92);
  Edit7 = Place<TEdit>(info, 150, 92, 60);
  NewCaption(info, "o&f", 220, 92);
  Edit8 = Place<TEdit>(info, 250, 92, 60);
  NewCaption(info, "H&oriz. Position (inch):", 8, 116);
  Edit2 = Place<TEdit>(info, 150, 116, 50);
  NewCaption(info, "&Vert. Position (inch):", 210, 116);
  Edit3 = Place<TEdit>(info, 300, 116, 50);
  ComboBox2->OnChange = ComboBox3->OnChange = ComboBox4->OnChange = [this](TObject* Sender) { ComboBox2Click(Sender); };
  for (TEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8}) {
    edit->OnChange = [this](TObject* Sender) { ComboBox2Click(Sender); };
  }

  TTabSheet* simple = NewPage(pgTIFF2, "TIFF");
  NewCaption(simple, "&Compression:", 8, 8);
  ComboBox16 = Place<TComboBox>(simple, 100, 8, 130);
  NewCaption(simple, "Co&lors:", 8, 36);
  ComboBox17 = ColorList(simple, 100, 36, clTIFFSimple);
  ComboBox16->OnChange = ComboBox17->OnChange = [this](TObject* Sender) { ComboBox16Change(Sender); };
}

void TfIOPreviews::BuildGIFPages() {
  TTabSheet* full = NewPage(pgGIF1, "GIF");
  NewCaption(full, "Co&lors:", 8, 8);
  ComboBox5 = GIFColorList(full, 100, 8);
  NewCaption(full, "&Image index:", 240, 8);
  Edit9 = Place<TEdit>(full, 320, 8, 50);
  CheckBox4 = Check(full, "&Transparent:", 8, 34);
  Label34 = NewCaption(full, "T&ransparent color:", 160, 34);
  Panel3 = ColorPanel(full, 290, 34);
  CheckBox5 = Check(full, "I&nterlaced:", 8, 60);
  NewCaption(full, "&Background:", 160, 60);
  Panel4 = ColorPanel(full, 290, 60);
  auto* advanced = Place<TGroupBox>(full, 8, 88, 360);
  advanced->SetBounds(8, 88, 360, 80);
  advanced->SetCaption(" Advanced ");
  NewCaption(advanced, "&Horiz. Position:", 8, 20);
  Edit10 = Place<TEdit>(advanced, 120, 20, 50);
  NewCaption(advanced, "&Vert. Position:", 180, 20);
  Edit11 = Place<TEdit>(advanced, 290, 20, 50);
  NewCaption(advanced, "&Delay time:", 8, 48);
  Edit12 = Place<TEdit>(advanced, 120, 48, 50);
  NewCaption(advanced, "1/100 s", 180, 48);
  ComboBox5->OnChange = [this](TObject*) { ComboBox5Click(); };
  for (TEdit* edit : {Edit9, Edit10, Edit11, Edit12}) edit->OnChange = [this](TObject*) { ComboBox5Click(); };
  CheckBox4->OnClick = CheckBox5->OnClick = [this](TObject*) { ComboBox5Click(); };
  Panel3->OnClick = [this](TObject*) { Panel3Click(); };
  Panel4->OnClick = [this](TObject*) { Panel4Click(); };

  TTabSheet* simple = NewPage(pgGIF2, "GIF");
  NewCaption(simple, "Co&lors:", 8, 8);
  ComboBox18 = GIFColorList(simple, 100, 8);
  ComboBox18->OnChange = [this](TObject*) { ComboBox18Change(); };
}

void TfIOPreviews::BuildSimplePages() {
  TTabSheet* bmp = NewPage(pgBMP, "BMP");
  NewCaption(bmp, "&Compression:", 8, 8);
  ComboBox6 = List(bmp, 100, 8, {"UNCOMPRESSED", "RLE"});
  NewCaption(bmp, "Co&lors:", 8, 36);
  ComboBox7 = ColorList(bmp, 100, 36, clBMP);
  ComboBox6->OnChange = ComboBox7->OnChange = [this](TObject*) { ComboBox6Change(); };

  TTabSheet* pcx = NewPage(pgPCX, "PCX");
  NewCaption(pcx, "&Compression:", 8, 8);
  ComboBox8 = List(pcx, 100, 8, {"UNCOMPRESSED", "RLE"});
  NewCaption(pcx, "Co&lors:", 8, 36);
  ComboBox9 = ColorList(pcx, 100, 36, clPCX);
  ComboBox8->OnChange = ComboBox9->OnChange = [this](TObject*) { ComboBox8Change(); };

  TTabSheet* png = NewPage(pgPNG, "PNG");
  NewCaption(png, "Co&lors:", 8, 8);
  ComboBox10 = ColorList(png, 100, 8, clPNGTGA);
  Label54 = NewCaption(png, "&Background:", 8, 36);
  Panel1 = ColorPanel(png, 100, 36);
  GroupBox3 = Place<TGroupBox>(png, 8, 64, 360);
  GroupBox3->SetBounds(8, 64, 360, 80);
  GroupBox3->SetCaption(" Advanced ");
  NewCaption(GroupBox3, "&Filter", 8, 20);
  ComboBox11 = List(GroupBox3, 100, 20, {"None", "Sub", "Paeth"});
  CheckBox6 = Check(GroupBox3, "I&nterlaced:", 240, 20);
  NewCaption(GroupBox3, "Co&mpression", 8, 48);
  ComboBox12 = List(GroupBox3, 100, 48, {"None", "1", "2", "3", "4", "5", "6", "7", "8", "Max"});
  ComboBox10->OnChange = ComboBox11->OnChange = ComboBox12->OnChange = [this](TObject*) { ComboBox10Change(); };
  CheckBox6->OnClick = [this](TObject*) { ComboBox10Change(); };
  Panel1->OnClick = [this](TObject*) { Panel1Click(); };

  TTabSheet* tga = NewPage(pgTGA, "TGA");
  NewCaption(tga, "Co&lors:", 8, 8);
  ComboBox14 = ColorList(tga, 100, 8, clPNGTGA);
  Label63 = NewCaption(tga, "&Background:", 8, 36);
  Panel5 = ColorPanel(tga, 100, 36);
  CheckBox1 = Check(tga, "Compression:", 240, 8);
  Label64 = NewCaption(tga, "&Name:", 8, 64);
  Edit13 = Place<TEdit>(tga, 100, 64, 200);
  Label65 = NewCaption(tga, "&Description:", 8, 92);
  Edit14 = Place<TEdit>(tga, 100, 92, 200);
  ComboBox14->OnChange = [this](TObject*) { ComboBox14Click(); };
  CheckBox1->OnClick = [this](TObject*) { ComboBox14Click(); };
  Edit13->OnChange = Edit14->OnChange = [this](TObject*) { ComboBox14Click(); };
  Panel5->OnClick = [this](TObject*) { Panel5Click(); };

  TTabSheet* j2k = NewPage(pgJ2000, "JPEG2000");
  NewCaption(j2k, "&Rate:", 8, 8);
  Edit15 = Place<TEdit>(j2k, 100, 8, 50);
  TrackBar1 = Track(j2k, 160, 8, 1000, 20);
  Label71 = NewCaption(j2k, "P&hotometric:", 8, 40);
  ComboBox15 = List(j2k, 100, 40, {"GrayScale", "RGB", "YCbCr"});
  Edit15->OnChange = [this](TObject*) { Edit15Change(); };
  TrackBar1->OnChange = ComboBox15->OnChange = [this](TObject*) { TrackBar1Change(); };
}

// ---- The working-copy cycle ----

void TfIOPreviews::ResetParameters() {
  if (!Params) return;
  const TIOJPEGDctMethod dct = Work->JPEG_DCTMethod;
  Work->Assign(*Params);
  if (Params->JPEG_DCTMethod > ioJPEG_FLOAT) Work->JPEG_DCTMethod = dct;
  ResetColorChoices();
}

void TfIOPreviews::ResetColorChoices() {
  const TSamplesBits pair{Params->SamplesPerPixel, Params->BitsPerSample};
  GIFBits = std::clamp(Params->BitsPerSample, 1, 8);
  const std::int32_t bmp = ColorListIndex(clBMP, pair);
  if (bmp >= 0) BMPColors = bmp;
  const std::int32_t pcx = ColorListIndex(clPCX, pair);
  if (pcx >= 0) PCXColors = pcx;
  PNGColors = TGAColors = ColorListIndex(clPNGTGA, pair);
}

void TfIOPreviews::ApplyPage(TParamsPage Which) {
  TIOParamsVals& w = *Work;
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
      const int rate = static_cast<int>(std::nearbyint(w.J2000_Rate * 1000));
      Edit15->SetText(Number(rate));
      TrackBar1->SetPosition(rate);
      ComboBox15->SetItemIndex(w.J2000_ColorSpace);
      break;
    }
    case pgTIFF1: {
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

void TfIOPreviews::WriteParameters() {
  if (!Params) return;
  TIOParamsVals& p = *Params;
  const TIOParamsVals& w = *Work;
  const auto writePair = [&p](TSamplesBits Pair) {
    p.SamplesPerPixel = Pair.first;
    p.BitsPerSample = Pair.second;
  };
  switch (ActivePage()) {
    case pgJPEG1:
    case pgJPEG2:
      p.JPEG_Quality = w.JPEG_Quality;
      p.JPEG_ColorSpace = w.JPEG_ColorSpace;
      if (w.JPEG_DCTMethod <= ioJPEG_FLOAT) p.JPEG_DCTMethod = w.JPEG_DCTMethod;
      p.JPEG_OptimalHuffman = w.JPEG_OptimalHuffman;
      p.JPEG_Smoothing = w.JPEG_Smoothing;
      p.JPEG_Progressive = w.JPEG_Progressive;
      break;
    case pgJ2000:
      p.J2000_Rate = w.J2000_Rate;
      p.J2000_ColorSpace = w.J2000_ColorSpace;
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

void TfIOPreviews::Edit22Change() {
  if (!ControlsReady) return;
  const std::int32_t quality = TypedNumber(Edit22->Text(), 50, 0, 100);
  const std::int32_t smoothing = TypedNumber(Edit23->Text(), 0, 0, 100);
  if (quality != Work->JPEG_Quality || smoothing != Work->JPEG_Smoothing) {
    TrackBar13->SetPosition(quality);
    TrackBar13Change();
  }
  EnableApply();
}

void TfIOPreviews::TrackBar13Change() {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const std::int32_t smoothing = TypedNumber(Edit23->Text(), 0, 0, 100);
  if (TrackBar13->Position() == w.JPEG_Quality && ComboBox13->ItemIndex() == w.JPEG_ColorSpace &&
      ComboBox1->ItemIndex() == w.JPEG_DCTMethod && CheckBox2->Checked() == w.JPEG_OptimalHuffman &&
      CheckBox3->Checked() == w.JPEG_Progressive && smoothing == w.JPEG_Smoothing) {
    return;
  }
  w.JPEG_Quality = TrackBar13->Position();
  ControlsReady = false;
  Edit22->SetText(Number(w.JPEG_Quality));
  ControlsReady = true;
  if (ComboBox13->ItemIndex() >= 0) w.JPEG_ColorSpace = static_cast<TIOJPEGColorspace>(ComboBox13->ItemIndex());
  if (ComboBox1->ItemIndex() >= 0) w.JPEG_DCTMethod = static_cast<TIOJPEGDctMethod>(ComboBox1->ItemIndex());
  w.JPEG_OptimalHuffman = CheckBox2->Checked();
  w.JPEG_Smoothing = smoothing;
  w.JPEG_Progressive = CheckBox3->Checked();
  PreviewIfLocked();
  EnableApply();
}

void TfIOPreviews::Edit16Change() {
  if (!ControlsReady) return;
  const std::int32_t quality = TypedNumber(Edit16->Text(), 50, 0, 100);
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

void TfIOPreviews::Edit15Change() {
  if (!ControlsReady) return;
  const double rate = TypedNumber(Edit15->Text(), 1000, 0, 1000) / 1000.0;
  if (rate != Work->J2000_Rate) {
    TrackBar1->SetPosition(static_cast<int>(std::trunc(rate * 1000)));
    TrackBar1Change();
  }
  EnableApply();
}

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

void TfIOPreviews::ComboBox2Click(TObject* Sender) {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const int photometric = ComboBox3->ItemIndex();
  const int colors = ComboBox4->ItemIndex();
  if (Sender == ComboBox3) {
    if (photometric == ioTIFF_RGB || photometric >= ioTIFF_CMYK) ComboBox4->SetItemIndex(4);
    else if (photometric == ioTIFF_RGBPALETTE) ComboBox4->SetItemIndex(2);
    else if (photometric <= ioTIFF_BLACKISZERO && colors != 0) ComboBox4->SetItemIndex(2);
  } else if (Sender == ComboBox4) {
    if (colors == 0 && photometric > ioTIFF_BLACKISZERO) ComboBox3->SetItemIndex(ioTIFF_BLACKISZERO);
    else if (colors == 1) ComboBox3->SetItemIndex(ioTIFF_RGBPALETTE);
    else if (colors == 2 && (photometric == ioTIFF_RGB || photometric > ioTIFF_RGBPALETTE)) {
      ComboBox3->SetItemIndex(ioTIFF_RGBPALETTE);
    }
  }
  const TIOTIFFCompression compression = ComboToComp(ComboBox2->ItemIndex(), HasTIFFLZW());
  const auto newPhotometric = static_cast<TIOTIFFPhotometInterpret>(std::max(ComboBox3->ItemIndex(), 0));
  // No colour entry chosen: the record's pair stays.
  TSamplesBits pair = ComboBox4->ItemIndex() >= 0 ? ColorListPair(clTIFFFull, ComboBox4->ItemIndex())
                                                  : TSamplesBits{w.SamplesPerPixel, w.BitsPerSample};
  if (newPhotometric == ioTIFF_CMYK) pair = {4, 8};
  if (compression != w.TIFF_Compression || newPhotometric != w.TIFF_Photometric || pair.first != w.SamplesPerPixel ||
      pair.second != w.BitsPerSample) {
    w.TIFF_Compression = compression;
    w.TIFF_Photometric = newPhotometric;
    w.SamplesPerPixel = pair.first;
    w.BitsPerSample = pair.second;
    PreviewIfLocked();
  }
  w.TIFF_ImageIndex = TypedNumber(Edit1->Text(), 0, 0, 1000);
  w.TIFF_XPos = TypedNumber(Edit2->Text(), 0, kMinInt, kMaxInt);
  w.TIFF_YPos = TypedNumber(Edit3->Text(), 0, kMinInt, kMaxInt);
  w.TIFF_PageNumber = TypedNumber(Edit7->Text(), 0, 0, kMaxInt);
  w.TIFF_PageCount = TypedNumber(Edit8->Text(), 0, 0, kMaxInt);
  w.TIFF_DocumentName = Edit4->Text();
  w.TIFF_ImageDescription = Edit5->Text();
  w.TIFF_PageName = Edit6->Text();
  EnableApply();
}

void TfIOPreviews::ComboBox16Change(TObject* Sender) {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const bool lzw = HasTIFFLZW();
  TIOTIFFCompression compression = w.TIFF_Compression;
  TIOTIFFPhotometInterpret photometric = w.TIFF_Photometric;
  TSamplesBits pair{w.SamplesPerPixel, w.BitsPerSample};
  if (Sender == ComboBox16) {
    compression = ComboToComp(ComboBox16->ItemIndex(), lzw);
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

void TfIOPreviews::ComboBox5Click() {
  if (!ControlsReady) return;
  TIOParamsVals& w = *Work;
  const std::int32_t bits = std::max(ComboBox5->ItemIndex(), 0) + 1;
  if (bits != GIFBits || CheckBox5->Checked() != w.GIF_Interlaced) {
    GIFBits = bits;
    w.GIF_Interlaced = CheckBox5->Checked();
    PreviewIfLocked();
  }
  w.GIF_ImageIndex = TypedNumber(Edit9->Text(), 0, 0, 1000);
  w.GIF_XPos = TypedNumber(Edit10->Text(), 0, 0, 65535);
  w.GIF_YPos = TypedNumber(Edit11->Text(), 0, 0, 65535);
  w.GIF_DelayTime = TypedNumber(Edit12->Text(), 0, 0, 65535);
  w.GIF_HasTransparentColor = CheckBox4->Checked();
  Label34->SetEnabled(w.GIF_HasTransparentColor);
  Panel3->SetEnabled(w.GIF_HasTransparentColor);
  w.GIF_Interlaced = CheckBox5->Checked();
  EnableApply();
}

void TfIOPreviews::ComboBox18Change() {
  if (!ControlsReady) return;
  const std::int32_t bits = std::max(ComboBox18->ItemIndex(), 0) + 1;
  if (bits != GIFBits) {
    GIFBits = bits;
    PreviewIfLocked();
  }
  EnableApply();
}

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
  const int level = std::max(ComboBox12->ItemIndex(), 0);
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
  PaletteCancelCaption = "&" + word(RKMSG_CANCEL);
}
