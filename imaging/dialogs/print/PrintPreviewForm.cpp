#include "imaging/dialogs/print/PrintPreviewForm.h"

#include "platform/ui/desktop/WinUser.h"

namespace {

constexpr int kFormWidth = 854;
constexpr int kFormHeight = 534;
constexpr int kToolbarHeight = 28;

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

  // Left to right along the toolbar.
  int x = 4;
  const auto next = [&](TControl* control, int width, int height) {
    Place(control, Panel1, x, (kToolbarHeight - height) / 2, width, height);
    x += width;
  };
  const std::pair<TEdit*, TUpDown*> fields[] = {{Edit1, UpDown1}, {Edit2, UpDown2}, {Edit3, UpDown3},
                                                {Edit4, UpDown4}};
  for (const auto& [field, upDown] : fields) {
    next(field, 40, 21);
    next(upDown, 15, 21);
    x += 4;
  }
  next(ComboBox1, 110, 21);
  x += 4;
  for (const auto& [field, upDown] : {std::pair{Edit5, UpDown5}, std::pair{Edit6, UpDown6}}) {
    next(field, 40, 21);
    next(upDown, 15, 21);
    x += 4;
  }
  for (TSpeedButton* button : SpeedButtons) {
    button->SetFlat(true);
    next(button, 25, 22);
  }
  SpeedButtons[4]->SetDown(true);
  x += 4;
  next(Edit7, 40, 21);
  next(UpDown7, 15, 21);
  x += 4;
  SpeedButton10 = new TSpeedButton(this);
  SpeedButton11 = new TSpeedButton(this);
  SpeedButton12 = new TSpeedButton(this);
  SpeedButton10->Name = "SpeedButton10";
  SpeedButton11->Name = "SpeedButton11";
  SpeedButton12->Name = "SpeedButton12";
  for (TSpeedButton* button : {SpeedButton10, SpeedButton11}) {
    button->SetFlat(true);
    next(button, 25, 22);
  }
  SpeedButton12->SetFlat(true);
  SpeedButton12->SetCaption("&Close");
  next(SpeedButton12, 60, 22);

  RastekView1->SetParent(this);
  RastekView1->SetAlign(alClient);
  RastekView1->SetCenter(true);
  RastekView1->SetMouseInteract(static_cast<TRKMouseInteract>(miZoom | miScroll));
  RastekView1->SetFocus();

  const auto print = [this](TObject*) { PrintPage(); };
  const auto setup = [this](TObject*) { PrinterSetup(); };
  const auto close = [this](TObject*) { ModalResult = mrOk; };
  Print1->OnClick = print;
  SpeedButton11->OnClick = print;
  PrintSetup1->OnClick = setup;
  SpeedButton10->OnClick = setup;
  Exit1->OnClick = close;
  SpeedButton12->OnClick = close;
  OnResize = [this](TObject*) { RefreshPreview(); };
  SetLanguage(msSystem);
}

TEdit* tfrkprnform1::MarginField(int Side) const {
  TEdit* const fields[] = {Edit1, Edit2, Edit3, Edit4};  // left, top, right, bottom
  return fields[Side];
}

bool tfrkprnform1::PreviewAllowed() const {
  return Width() >= kSmallestPreviewSide && Height() >= kSmallestPreviewSide;
}

void tfrkprnform1::SetLanguage(TMsgLanguage Value) {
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
}
