/*
 * Builds the full-window preview: a menu and a wrapping toolbar above a view that fills the rest
 * of the form. Menu items and toolbar buttons share the same handlers, which call the base class
 * to print or set up the printer, or set ModalResult to close. LayoutToolbar places the controls
 * the base class created without a parent, and runs again when the panel is resized or the words
 * change. The base class reads the margins through MarginField and asks PreviewAllowed before
 * drawing.
 */
#include "imaging/dialogs/print/PrintPreviewForm.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "imaging/dialogs/print/PrintGlyphs.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/desktop/WinUser.h"

namespace {

constexpr int kFormWidth = 854;
constexpr int kFormHeight = 534;
constexpr int kToolbarHeight = 28;
constexpr int kToolbarGap = 4;
// The size modes' list, as designed.
constexpr int kSizeModesWidth = 110;

TMenuItem* NewItem(TComponent* Owner, const char* Name, const char* Caption) {
  auto* item = new TMenuItem(Owner);
  item->Name = Name;
  item->SetCaption(Caption);
  return item;
}

}  // namespace

tfrkprnform1::tfrkprnform1(TComponent* Owner) : TRKPrintFormBase(Owner) {
  Name = "frkprnform1";
  SetCaption("Print");
  SetFont("Arial", 8);
  // The centred bounds are those the window returns to when it is no longer maximised.
  SetBounds((GetSystemMetrics(SM_CXSCREEN) - kFormWidth) / 2, (GetSystemMetrics(SM_CYSCREEN) - kFormHeight) / 2, kFormWidth,
            kFormHeight);
  SetWindowState(wsMaximized);

  MainMenu1 = new TMainMenu(this);
  File1 = NewItem(this, "File1", "&File");
  Print1 = NewItem(this, "Print1", "&Print...");
  PrintSetup1 = NewItem(this, "PrintSetup1", "P&rint Setup...");
  N1 = NewItem(this, "N1", "-");
  Exit1 = NewItem(this, "Exit1", "&Close");
  for (TMenuItem* item : {Print1, PrintSetup1, N1, Exit1}) File1->Add(item);
  MainMenu1->Add(File1);
  SetMenu(MainMenu1);

  Panel1 = new TPanel(this);
  Panel1->Name = "Panel1";
  Panel1->SetParent(this);
  Panel1->SetHeight(kToolbarHeight);
  Panel1->SetAlign(alTop);

  SpeedButton10 = new TSpeedButton(this);
  SpeedButton11 = new TSpeedButton(this);
  SpeedButton12 = new TSpeedButton(this);
  SpeedButton10->Name = "SpeedButton10";
  SpeedButton11->Name = "SpeedButton11";
  SpeedButton12->Name = "SpeedButton12";
  TBitmap glyph;
  RKLoadPrintSetupGlyph(glyph);
  SpeedButton10->SetGlyph(glyph);
  RKLoadPrintGlyph(glyph);
  SpeedButton11->SetGlyph(glyph);
  for (TSpeedButton* button : SpeedButtons) button->SetFlat(true);
  for (TSpeedButton* button : {SpeedButton10, SpeedButton11, SpeedButton12}) button->SetFlat(true);
  // Shows the same placement that Values assumes when no button is down.
  SpeedButtons[4]->SetDown(true);
  SpeedButton12->SetCaption("&Close");
  Panel1->OnResize = [this](TObject*) { LayoutToolbar(); };
  // Needs the panel, the three extra buttons and the base class's controls, so it comes after all
  // of them are created.
  LayoutToolbar();

  RastekView1->SetParent(this);
  RastekView1->SetAlign(alClient);
  RastekView1->SetCenter(true);
  RastekView1->SetMouseInteract(static_cast<TRKMouseInteract>(miZoom | miScroll));
  ActiveControl = RastekView1;

  const auto print = [this](TObject*) { PrintPage(); };
  const auto setup = [this](TObject*) { PrinterSetup(); };
  // Setting ModalResult ends the modal loop; the form is not destroyed here.
  const auto close = [this](TObject*) { ModalResult = mrOk; };
  Print1->OnClick = print;
  SpeedButton11->OnClick = print;
  PrintSetup1->OnClick = setup;
  SpeedButton10->OnClick = setup;
  Exit1->OnClick = close;
  SpeedButton12->OnClick = close;
  // The page is drawn at the view's pixel size, so a new window size needs a new drawing.
  OnResize = [this](TObject*) { RefreshPreview(); };
  SetLanguage(msSystem);
}

void tfrkprnform1::LayoutToolbar() {
  // Left to right along the toolbar, in groups; a group that does not fit the toolbar's
  // width starts another row below, and the toolbar grows to hold its rows.
  struct Item {
    TControl* control;
    int width, height;
  };
  // A group is never split between rows, which keeps an up-down beside its field and the nine
  // placement buttons in one line.
  std::vector<std::vector<Item>> groups;
  for (const auto& [field, upDown] : {std::pair{Edit1, UpDown1}, std::pair{Edit2, UpDown2}, std::pair{Edit3, UpDown3},
                                      std::pair{Edit4, UpDown4}}) {
    groups.push_back({{field, 40, 21}, {upDown, 15, 21}});
  }
  // Whichever size mode is chosen shows whole, at any font size.
  groups.push_back({{ComboBox1, std::max(kSizeModesWidth, ComboBox1->PreferredWidth()), 21}});
  for (const auto& [field, upDown] : {std::pair{Edit5, UpDown5}, std::pair{Edit6, UpDown6}}) {
    groups.push_back({{field, 40, 21}, {upDown, 15, 21}});
  }
  groups.emplace_back();
  for (TSpeedButton* button : SpeedButtons) groups.back().push_back({button, 25, 22});
  groups.push_back({{Edit7, 40, 21}, {UpDown7, 15, 21}});
  groups.push_back({{SpeedButton10, 25, 22}, {SpeedButton11, 25, 22}, {SpeedButton12, SpeedButton12->ContentWidth(), 22}});

  const int width = Panel1->Width();
  int x = kToolbarGap, row = 0;
  for (const std::vector<Item>& group : groups) {
    int groupWidth = 0;
    for (const Item& item : group) groupWidth += item.width;
    // The first test keeps a group wider than the panel from leaving an empty row before it. With
    // a width of 200, three field groups of 55 bring x to 181; the fourth would need 181 + 55 + 4
    // = 240 and starts the next row.
    if (x > kToolbarGap && x + groupWidth + kToolbarGap > width) {
      x = kToolbarGap;
      ++row;
    }
    for (const Item& item : group) {
      // Centres each control in its row: a height of 21 in the second row gives top 28 + 3 = 31.
      Place(item.control, Panel1, x, row * kToolbarHeight + (kToolbarHeight - item.height) / 2, item.width, item.height);
      x += item.width;
    }
    x += kToolbarGap;
  }
  const int height = (row + 1) * kToolbarHeight;
  // Setting the height only when it differs also ends the repetition if the change calls OnResize:
  // the width is the same, so the second pass finds the same height. AlignControls then gives the
  // view the space left below the toolbar.
  if (Panel1->Height() != height) {
    Panel1->SetHeight(height);
    AlignControls();
  }
}

// Side must be 0 .. 3, in the order in which Values fills the margins.
TEdit* tfrkprnform1::MarginField(int Side) const {
  TEdit* const fields[] = {Edit1, Edit2, Edit3, Edit4};  // left, top, right, bottom
  return fields[Side];
}

bool tfrkprnform1::PreviewAllowed() const {
  // Measures the whole form, not the view, so the toolbar's rows count towards the height.
  return Width() >= kSmallestPreviewSide && Height() >= kSmallestPreviewSide;
}

void tfrkprnform1::SetLanguage(TMsgLanguage Value) {
  // The character set follows the code page of the language's messages, so that the captions set
  // below are shown in the right script.
  SetFontCharset(CodePageCharset(RKMsgCodePage(Value)));
  SetCaption(rkmsg(RKMSG_PRINT, Value));
  Edit1->SetHint(rkmsg(RKMSG_LEFTMARGIN, Value));
  Edit2->SetHint(rkmsg(RKMSG_TOPMARGIN, Value));
  Edit3->SetHint(rkmsg(RKMSG_RIGHTMARGIN, Value));
  Edit4->SetHint(rkmsg(RKMSG_BOTTOMMARGIN, Value));
  ComboBox1->SetHint(rkmsg(RKMSG_LOCATIONSIZE, Value));
  Edit5->SetHint(rkmsg(RKMSG_WIDTH, Value));
  Edit6->SetHint(rkmsg(RKMSG_HEIGHT, Value));
  Edit7->SetHint(rkmsg(RKMSG_GAMMACORRECTION, Value));
  // In the order of SpeedButtons, row by row from the top left, since the loop pairs them by
  // index.
  const TMsgLanguageWords positions[] = {RKMSG_TOPLEFT,    RKMSG_TOPCENTER, RKMSG_TOPRIGHT,
                                         RKMSG_CENTERLEFT, RKMSG_CENTER,    RKMSG_CENTERRIGHT,
                                         RKMSG_BOTTOMLEFT, RKMSG_BOTTOMCENTER, RKMSG_BOTTOMRIGHT};
  for (int i = 0; i < 9; ++i) SpeedButtons[i]->SetHint(rkmsg(positions[i], Value));
  PrintSetup1->SetCaption(rkmsg(RKMSG_PRINTSETUP, Value) + "...");
  SpeedButton10->SetHint(rkmsg(RKMSG_PRINTSETUP, Value));
  Print1->SetCaption(rkmsg(RKMSG_PRINT, Value));
  SpeedButton11->SetHint(rkmsg(RKMSG_PRINT, Value));
  Exit1->SetCaption(rkmsg(RKMSG_CLOSE2, Value));
  SpeedButton12->SetCaption(rkmsg(RKMSG_CLOSE2, Value));
  // Comes last because the width of the close button follows the caption just set, and a wider one
  // may need another row.
  LayoutToolbar();
}
