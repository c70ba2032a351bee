#include "imaging/dialogs/print/PrintDialogForm.h"

#include <algorithm>
#include <initializer_list>

#include "imaging/dialogs/ScreenCentre.h"
#include "platform/ui/app/RowLayout.h"

namespace {

constexpr int kClientWidth = 664;
constexpr int kClientHeight = 356;
// The designed columns: margins and size on the left, position, gamma, units and printer
// setup in the middle, the page's preview on the right; words longer than these allow widen
// the column they stand in, and the dialog with it.
constexpr int kLeftColumn = 8;
constexpr int kLeftColumnWidth = 191;
constexpr int kMiddleColumnWidth = 137;
constexpr int kColumnGap = 5;
constexpr int kPreviewWidth = 313;
constexpr int kPreviewHeight = 345;
// The page's view inside the preview's frame, below its title.
constexpr int kPageViewLeft = 2;
constexpr int kPageViewTop = 15;
constexpr int kPageViewWidth = 309;
constexpr int kPageViewHeight = 328;
constexpr int kGroupsTop = 8;
// Room between neighbours, and between a group's content and its right edge.
constexpr int kNeighbourGap = 4;
constexpr int kGroupRightMargin = 9;
// A number's field and its up-down beside it.
constexpr int kMarginFieldWidth = 41;
constexpr int kSizeFieldWidth = 49;
constexpr int kFieldUpDownWidth = 15;
// The margin fields' designed left edges, left to right, and the least left of their labels.
constexpr int kMarginFieldLefts[3] = {10, 66, 122};
constexpr int kMarginLabelLeft = 3;
// The size group: the size modes' list, and the width and height fields past their labels.
constexpr int kSizeListLeft = 6;
constexpr int kSizeListWidth = 179;
constexpr int kSizeLabelLeft = 10;
constexpr int kSizeFieldLeft = 71;
constexpr int kSizeUnitGap = 5;
// The gamma field past its label, and the buttons below the groups.
constexpr int kGammaLabelLeft = 12;
constexpr int kGammaFieldLeft = 68;
constexpr int kOkLeft = 16;
constexpr int kOkWidth = 75;
constexpr int kCancelGap = 13;
// The nine placement buttons, three rows of three.
constexpr int kPlacementLeft = 19;
constexpr int kPlacementTop = 24;
constexpr int kPlacementStep = 36;
constexpr int kPlacementSide = 25;
constexpr int kSetupIndent = 2;
// The unit chooser's place in its group: from this left edge, or further right past its
// label, to this far from the group's right edge; or below its label.
constexpr int kUnitChooserLeft = 52;
// The label's top beside the chooser, which stands this much higher.
constexpr int kUnitLabelTop = 30;
constexpr int kUnitChooserRaise = 4;
constexpr int kUnitChooserGap = 4;

TGroupBox* NewGroup(TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  auto* group = new TGroupBox(Parent);
  group->Name = Name;
  group->SetParent(Parent);
  group->SetBounds(Left, Top, Width, Height);
  return group;
}

TLabel* NewPrintLabel(TWinControl* Parent, const char* Name, const char* Caption, int Left, int Top) {
  auto* label = new TLabel(Parent);
  label->Name = Name;
  label->SetParent(Parent);
  label->SetCaption(Caption);
  label->SetLeft(Left);
  label->SetTop(Top);
  return label;
}

TButton* NewPrintButton(TWinControl* Parent, const char* Name, const char* Caption, int Left, int Width) {
  auto* button = new TButton(Parent);
  button->Name = Name;
  button->SetParent(Parent);
  button->SetBounds(Left, 320, Width, 25);
  button->SetCaption(Caption);
  return button;
}

// The span a column of margin fields takes, from its field's left edge: the field with its
// up-down, and its labels centred on the field.
struct MarginSpan {
  int left, right;
};
MarginSpan MarginColumnSpan(std::initializer_list<const TLabel*> Labels) {
  MarginSpan span{0, kMarginFieldWidth + kFieldUpDownWidth};
  for (const TLabel* label : Labels) {
    const int start = (kMarginFieldWidth - label->PreferredWidth()) / 2;
    span.left = std::min(span.left, start);
    span.right = std::max(span.right, start + label->PreferredWidth());
  }
  return span;
}

AnsiString MarginsTitle(TMsgLanguage Language, const AnsiString& Unit) {
  return " " + rkmsg(RKMSG_MARGINS, Language) + " (" + Unit + ") ";
}

}  // namespace

Tfrkprnform2::Tfrkprnform2(TComponent* Owner) : TRKPrintFormBase(Owner) {
  Name = "frkprnform2";
  SetCaption("Print");
  SetFont("MS Sans Serif", 8);
  SetBorderStyle(bsDialog);
  SetClientSize(kClientWidth, kClientHeight);
  CentreOnScreen(*this);

  GroupBox1 = NewGroup(this, "GroupBox1", 8, 8, 191, 136);
  Label1 = NewPrintLabel(GroupBox1, "Label1", "Top", 56, 44);
  Label2 = NewPrintLabel(GroupBox1, "Label2", "Left", 3, 84);
  Label3 = NewPrintLabel(GroupBox1, "Label3", "Right", 111, 84);
  Label4 = NewPrintLabel(GroupBox1, "Label4", "Bottom", 53, 116);
  for (TLabel* label : {Label1, Label2, Label3, Label4}) label->SetCentred(true);
  const struct {
    TEdit* field;
    TUpDown* upDown;
    int left, top;
  } margins[] = {{Edit1, UpDown1, 66, 20}, {Edit2, UpDown2, 10, 60}, {Edit3, UpDown3, 122, 60}, {Edit4, UpDown4, 66, 92}};
  for (const auto& m : margins) {
    Place(m.field, GroupBox1, m.left, m.top, 41, 21);
    Place(m.upDown, GroupBox1, m.left + 41, m.top, 15, 21);
  }

  GroupBox2 = NewGroup(this, "GroupBox2", 204, 8, 137, 137);
  for (int i = 0; i < 9; ++i) {
    Place(SpeedButtons[i], GroupBox2, kPlacementLeft + kPlacementStep * (i % 3),
          kPlacementTop + kPlacementStep * (i / 3), kPlacementSide, kPlacementSide);
  }
  SpeedButtons[4]->SetDown(true);

  GroupBox3 = NewGroup(this, "GroupBox3", 8, 152, 191, 153);
  Place(ComboBox1, GroupBox3, 6, 19, 179, 21);
  Label5 = NewPrintLabel(GroupBox3, "Label5", "Width", 10, 61);
  Place(Edit5, GroupBox3, 71, 57, 49, 21);
  Place(UpDown5, GroupBox3, 120, 57, 15, 21);
  Label7 = NewPrintLabel(GroupBox3, "Label7", "inches", 140, 61);
  Label6 = NewPrintLabel(GroupBox3, "Label6", "Height", 10, 101);
  Place(Edit6, GroupBox3, 71, 97, 49, 21);
  Place(UpDown6, GroupBox3, 120, 97, 15, 21);
  Label8 = NewPrintLabel(GroupBox3, "Label8", "inches", 140, 101);

  GroupBox4 = NewGroup(this, "GroupBox4", 204, 152, 137, 81);
  Label9 = NewPrintLabel(GroupBox4, "Label9", "Value", 12, 23);
  Place(Edit7, GroupBox4, 68, 19, 41, 21);
  Place(UpDown7, GroupBox4, 109, 19, 15, 21);

  GroupBox6 = NewGroup(this, "GroupBox6", 204, 237, 137, 68);
  Label10 = NewPrintLabel(GroupBox6, "Label10", "Units", 12, kUnitLabelTop);
  ComboBox2 = new TComboBox(this);
  ComboBox2->Name = "ComboBox2";
  Place(ComboBox2, GroupBox6, kUnitChooserLeft, kUnitLabelTop - kUnitChooserRaise, 76, 21);
  ComboBox2->Add("Inches");
  ComboBox2->Add("cm");
  ComboBox2->OnChange = [this](TObject* Sender) { ComboBox2Change(Sender); };

  Button1 = NewPrintButton(this, "Button1", "OK", 16, 75);
  Button2 = NewPrintButton(this, "Button2", "Cancel", 104, 75);
  Button4 = NewPrintButton(this, "Button4", "Printer Setup", 206, 135);
  DefaultControl = Button1;
  Button2->ModalResult = mrCancel;
  Button2->SetCancel(true);
  Button1->OnClick = [this](TObject* Sender) { Button1Click(Sender); };
  Button4->OnClick = [this](TObject*) { PrinterSetup(); };

  GroupBox5 = NewGroup(this, "GroupBox5", 346, 8, 313, 345);
  Place(RastekView1, GroupBox5, kPageViewLeft, kPageViewTop, kPageViewWidth, kPageViewHeight);

  Tfrkprnform2::EnableSpecifiedSize(false);
  SetLanguage(msSystem);
}

TEdit* Tfrkprnform2::MarginField(int Side) const {
  TEdit* const fields[] = {Edit2, Edit1, Edit3, Edit4};  // left, top, right, bottom
  return fields[Side];
}

void Tfrkprnform2::EnableSpecifiedSize(bool Enabled) {
  TRKPrintFormBase::EnableSpecifiedSize(Enabled);
  for (TLabel* label : {Label5, Label6, Label7, Label8}) label->SetEnabled(Enabled);
}

void Tfrkprnform2::SetLanguage(TMsgLanguage Value) {
  Language = Value;
  SetFontCharset(CodePageCharset(RKMsgCodePage(Value)));
  SetCaption(rkmsg(RKMSG_PRINT, Value));
  Label1->SetCaption(rkmsg(RKMSG_TOP, Value));
  Label2->SetCaption(rkmsg(RKMSG_LEFT, Value));
  Label3->SetCaption(rkmsg(RKMSG_RIGHT, Value));
  Label4->SetCaption(rkmsg(RKMSG_BOTTOM, Value));
  GroupBox2->SetCaption(Blanked(RKMSG_POSITION, Value));
  GroupBox5->SetCaption(Blanked(RKMSG_PREVIEW, Value));
  GroupBox3->SetCaption(Blanked(RKMSG_SIZE, Value));
  FillSizeModes(rkmsg(RKMSG_NORMAL, Value), rkmsg(RKMSG_FITTOPAGE, Value), rkmsg(RKMSG_STRETCHTOPAGE, Value),
                rkmsg(RKMSG_SPECIFIEDSIZE, Value));
  Label5->SetCaption(rkmsg(RKMSG_WIDTH, Value));
  Label6->SetCaption(rkmsg(RKMSG_HEIGHT, Value));
  GroupBox4->SetCaption(Blanked(RKMSG_GAMMACORRECTION, Value));
  Label9->SetCaption(rkmsg(RKMSG_VALUE2, Value));
  Button1->SetCaption(rkmsg(RKMSG_OK, Value));
  Button2->SetCaption(rkmsg(RKMSG_CANCEL, Value));
  Button4->SetCaption(rkmsg(RKMSG_PRINTSETUP, Value) + "...");
  GroupBox6->SetCaption(Blanked(RKMSG_MEASUREUNITS, Value));
  Label10->SetCaption(rkmsg(RKMSG_UNITS, Value));
  ComboBox2->SetItem(0, rkmsg(RKMSG_INCHES, Value));
  SetLanguage_units();
  LayOutForWords();
}

int Tfrkprnform2::LayOutMargins() {
  // The middle column's lower field stands in the row of the side columns' labels: each
  // column keeps clear of the next one's whole span.
  const MarginSpan spans[3] = {MarginColumnSpan({Label2}), MarginColumnSpan({Label1, Label4}),
                               MarginColumnSpan({Label3})};
  const struct {
    TEdit* field;
    TUpDown* upDown;
    int column;
  } fields[] = {{Edit2, UpDown2, 0}, {Edit1, UpDown1, 1}, {Edit4, UpDown4, 1}, {Edit3, UpDown3, 2}};
  const struct {
    TLabel* label;
    int column;
  } labels[] = {{Label2, 0}, {Label1, 1}, {Label4, 1}, {Label3, 2}};
  int lefts[3];
  int reached = kMarginLabelLeft - kNeighbourGap;
  for (int c = 0; c < 3; ++c) {
    lefts[c] = std::max(kMarginFieldLefts[c], reached + kNeighbourGap - spans[c].left);
    reached = lefts[c] + spans[c].right;
  }
  for (const auto& f : fields) {
    f.field->SetLeft(lefts[f.column]);
    f.upDown->SetLeft(lefts[f.column] + kMarginFieldWidth);
  }
  for (const auto& l : labels) {
    const int width = l.label->PreferredWidth();
    l.label->SetBounds(lefts[l.column] + (kMarginFieldWidth - width) / 2, l.label->Top(), width, l.label->Height());
  }
  return reached + kGroupRightMargin;
}

int Tfrkprnform2::LayOutSize() {
  const int listWidth = std::max(kSizeListWidth, ComboBox1->PreferredWidth());
  ComboBox1->SetBounds(kSizeListLeft, ComboBox1->Top(), listWidth, ComboBox1->Height());
  const int labels = std::max(Label5->PreferredWidth(), Label6->PreferredWidth());
  const int fieldLeft = std::max(kSizeFieldLeft, kSizeLabelLeft + labels + kNeighbourGap);
  const int unitLeft = fieldLeft + kSizeFieldWidth + kFieldUpDownWidth + kSizeUnitGap;
  for (TEdit* field : {Edit5, Edit6}) field->SetLeft(fieldLeft);
  for (TUpDown* upDown : {UpDown5, UpDown6}) upDown->SetLeft(fieldLeft + kSizeFieldWidth);
  for (TLabel* unit : {Label7, Label8}) unit->SetLeft(unitLeft);
  // Room for either unit's word: switching units lays nothing out again.
  const int unitWidth = std::max(Label7->TextWidth(rkmsg(RKMSG_INCHES, Language)), Label7->TextWidth("cm"));
  return std::max(2 * kSizeListLeft + listWidth, unitLeft + unitWidth + kGroupRightMargin);
}

int Tfrkprnform2::LayOutGamma() {
  const int fieldLeft = std::max(kGammaFieldLeft, kGammaLabelLeft + Label9->PreferredWidth() + kNeighbourGap);
  Edit7->SetLeft(fieldLeft);
  UpDown7->SetLeft(fieldLeft + kMarginFieldWidth);
  return fieldLeft + kMarginFieldWidth + kFieldUpDownWidth + kGroupRightMargin;
}

void Tfrkprnform2::LayOutForWords() {
  const int okWidth = std::max(kOkWidth, Button1->CaptionWidth());
  const int cancelWidth = std::max(kOkWidth, Button2->CaptionWidth());
  const AnsiString inches = rkmsg(RKMSG_INCHES, Language);
  const int left = std::max({kLeftColumnWidth, LayOutMargins(), LayOutSize(),
                             GroupTitleWidth(*GroupBox1, MarginsTitle(Language, inches)),
                             GroupTitleWidth(*GroupBox1, MarginsTitle(Language, "cm")),
                             GroupTitleWidth(*GroupBox3, GroupBox3->Caption()),
                             kOkLeft - kLeftColumn + okWidth + kCancelGap + cancelWidth});
  const int middle = std::max({kMiddleColumnWidth, LayOutGamma(), kSetupIndent + Button4->CaptionWidth(),
                               Label10->Left() + ComboBox2->PreferredWidth() + kGroupRightMargin,
                               GroupTitleWidth(*GroupBox2, GroupBox2->Caption()),
                               GroupTitleWidth(*GroupBox4, GroupBox4->Caption()),
                               GroupTitleWidth(*GroupBox6, GroupBox6->Caption())});
  for (TGroupBox* group : {GroupBox1, GroupBox3}) group->SetBounds(kLeftColumn, group->Top(), left, group->Height());
  const int middleLeft = kLeftColumn + left + kColumnGap;
  for (TGroupBox* group : {GroupBox2, GroupBox4, GroupBox6}) {
    group->SetBounds(middleLeft, group->Top(), middle, group->Height());
  }
  // The placement buttons stay in the middle of their group.
  const int spare = (middle - kMiddleColumnWidth) / 2;
  for (int i = 0; i < 9; ++i) SpeedButtons[i]->SetLeft(kPlacementLeft + spare + kPlacementStep * (i % 3));
  Button1->SetBounds(kOkLeft, Button1->Top(), okWidth, Button1->Height());
  Button2->SetBounds(kOkLeft + okWidth + kCancelGap, Button2->Top(), cancelWidth, Button2->Height());
  Button4->SetBounds(middleLeft + kSetupIndent, Button4->Top(), middle - kSetupIndent, Button4->Height());
  const int previewLeft = middleLeft + middle + kColumnGap;
  GroupBox5->SetBounds(previewLeft, kGroupsTop, kPreviewWidth, kPreviewHeight);
  // Below the frame's title however tall its font, keeping its bottom.
  const int viewTop = std::max(kPageViewTop, GroupContentTop(*GroupBox5));
  RastekView1->SetBounds(kPageViewLeft, viewTop, kPageViewWidth, kPageViewTop + kPageViewHeight - viewTop);
  PlaceUnitChooser();
  const int width = previewLeft + kPreviewWidth + kColumnGap;
  // Without a menu the form's size is its client area's.
  if (width != Width()) {
    SetClientSize(width, kClientHeight);
    CentreOnScreen(*this);
  }
}

void Tfrkprnform2::PlaceUnitChooser() {
  // Right of its label, past however long the word is, while its longest entry fits there;
  // else below the label, across the group.
  const int right = GroupBox6->Width() - kGroupRightMargin;
  const int besideLeft = std::max(kUnitChooserLeft, Label10->Left() + Label10->Width() + kUnitChooserGap);
  const int height = ComboBox2->Height();
  if (right - besideLeft >= ComboBox2->PreferredWidth()) {
    Label10->SetTop(kUnitLabelTop);
    ComboBox2->SetBounds(besideLeft, kUnitLabelTop - kUnitChooserRaise, right - besideLeft, height);
  } else {
    Label10->SetTop(GroupBox6->LineHeight() + kUnitChooserGap);
    ComboBox2->SetBounds(Label10->Left(), Label10->Top() + Label10->Height() + kUnitChooserGap, right - Label10->Left(),
                         height);
  }
}

void Tfrkprnform2::SetLanguage_units() {
  const bool cm = MeasureUnit != rkduInches && MeasureUnit != rkduSelectableDefInches;
  const AnsiString unit = cm ? AnsiString("cm") : rkmsg(RKMSG_INCHES, Language);
  GroupBox1->SetCaption(MarginsTitle(Language, unit));
  Label7->SetCaption(unit);
  Label8->SetCaption(unit);
}

void Tfrkprnform2::ComboBox2Change(TObject*) {
  const TRKDialogsMeasureUnit unit = ComboBox2->ItemIndex() == 1 ? rkduSelectableDefCm : rkduSelectableDefInches;
  if (unit == MeasureUnit) return;
  // 1 / 2.54 is held as the double nearest to it.
  const double factor = IsCentimetres(unit) ? 2.54 : 1 / 2.54;
  MeasureUnit = unit;
  for (TEdit* field : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6})
    field->SetText(PrintFieldText(PrintFieldValue(field->Text(), field == Edit5 || field == Edit6 ? 1 : 0) * factor));
  SetLanguage_units();
}

void Tfrkprnform2::Button1Click(TObject*) {
  if (PrintPage()) ModalResult = mrOk;
}

void Tfrkprnform2::FormActivate(TObject* Sender) {
  const bool selectable = MeasureUnit == rkduSelectableDefInches || MeasureUnit == rkduSelectableDefCm;
  GroupBox6->SetVisible(selectable);
  if (selectable) ComboBox2->SetItemIndex(MeasureUnit == rkduSelectableDefCm ? 1 : 0);
  // The opener sets its font after the words.
  LayOutForWords();
  TRKPrintFormBase::FormActivate(Sender);
}
