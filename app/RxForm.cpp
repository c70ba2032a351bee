/*
 * Runs the main window and ties its menus, buttons, timer and posted messages to the transmitter.
 * The constructor builds and wires the controls; FormCreate then resets the shared state, and the
 * first FormActivate loads the settings, configures the transmitter and starts the timer. From
 * there each tick tops up the audio and advances the schedule. Speed and frequency choices are
 * kept in Tty_Params and passed on to ConfigureTransmitter. Both ways of closing go through
 * BeginClosing, with Closing as the guard against running it twice.
 */
#include "app/RxForm.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "app/AboutForm.h"
#include "app/Ifsk16Transmitter.h"
#include "app/OperatorNotices.h"
#include "app/PttKeying.h"
#include "app/Settings.h"
#include "app/SetupForm.h"
#include "app/SineTable.h"
#include "app/TransmitControl.h"
#include "app/TtyParams.h"
#include "app/WaveOut.h"
#include "platform/gfx/Bitmap.h"
#include "platform/rtl/time/Clock.h"
#include "platform/ui/app/CommandLine.h"
#include "platform/ui/desktop/Shell.h"

std::atomic<std::int32_t> Closing{0};
TRxForm* RxForm = nullptr;

namespace {

// An arc of the ellipse around (cx, cy) with radii rx and ry, from `from` to `to` degrees
// counter-clockwise from three o'clock, as a line through its points.
void DrawArc(TCanvas& canvas, int cx, int cy, int rx, int ry, double from, double to) {
  constexpr int kSteps = 12;
  std::vector<TPoint> points;
  for (int i = 0; i <= kSteps; ++i) {
    // Both ends are included, so 12 steps give 13 points. From 30 to 150 degrees the step is 10,
    // and i = 6 gives 90 degrees, the top of the arc: for centre (12, 7) and radii 6 and 5 that is
    // (12, 2), as y is subtracted to point upwards.
    const double angle = (from + (to - from) * i / kSteps) * std::numbers::pi / 180;
    points.push_back({static_cast<std::int32_t>(std::lround(cx + rx * std::cos(angle))),
                      static_cast<std::int32_t>(std::lround(cy - ry * std::sin(angle)))});
  }
  canvas.Polyline(points);
}

// Two glyphs side by side: a transmitting mast for the enabled button, grey when disabled.
// The background takes the colour of the bottom-left pixel, which the button leaves out.
void DrawStartGlyph(TBitmap& glyph) {
  constexpr int kSize = 24;
  // Must differ from both pen colours below, or the strokes would be left out together with the
  // background.
  constexpr TColor kBackground = 0xFF00FF;
  glyph.SetPixelFormat(pf24bit);
  glyph.SetSize(2 * kSize, kSize);
  TCanvas& canvas = *glyph.Canvas();
  canvas.Brush.Color = kBackground;
  canvas.FillRect(Rect(0, 0, 2 * kSize, kSize));
  const TColor colours[2] = {0x0000C0, 0x808080};
  canvas.Pen.Width = 2;
  for (int i = 0; i < 2; ++i) {
    const int x = i * kSize;
    canvas.Pen.Color = colours[i];
    canvas.MoveTo(x + 12, 9);
    canvas.LineTo(x + 12, 22);
    canvas.MoveTo(x + 8, 22);
    canvas.LineTo(x + 12, 12);
    canvas.MoveTo(x + 16, 22);
    canvas.LineTo(x + 12, 12);
    DrawArc(canvas, x + 12, 7, 6, 5, 30, 150);
    DrawArc(canvas, x + 12, 7, 10, 8, 35, 145);
  }
}

}  // namespace

TRxForm::TRxForm(TComponent* owner) : TForm(owner) {
  // Set before anything else, because the keying and notice code reaches the window and its
  // ZelPort1 through this global.
  RxForm = this;
  Name = "RxForm";
  SetCaption("Tolvane  2.50");
  SetBounds(315, 132, 385, 190);
  SetConstraints({.MinHeight = 100});
  SetFont("MS Sans Serif", 8);
  SetFormStyle(fsStayOnTop);
  // Lets the form see keys before the focused button does, so F1 reaches FormKeyDown.
  KeyPreview = true;

  Bevel1 = new TBevel(this);
  Bevel1->SetShape(bsTopLine);
  Bevel1->SetHeight(2);
  Bevel1->SetAlign(alTop);
  Bevel1->SetParent(this);

  SendButton = new TBitBtn(this);
  SendButton->Name = "SendButton";
  SendButton->SetCaption(AnsiString("Старт"_ansi));
  TBitmap glyph;
  DrawStartGlyph(glyph);
  SendButton->SetGlyph(glyph, 2);
  SendButton->SetBounds(25, 30, 150, 50);
  SendButton->SetParent(this);
  DefaultControl = SendButton;
  SendButton->OnClick = [this](TObject* sender) { SendButtonClick(sender); };

  StopBtn = new TBitBtn(this);
  StopBtn->Name = "StopBtn";
  StopBtn->SetCaption(AnsiString("Стоп"_ansi));
  StopBtn->SetKind(bkOK);
  StopBtn->SetBounds(195, 30, 150, 50);
  StopBtn->SetEnabled(false);
  StopBtn->SetParent(this);
  StopBtn->OnClick = [this](TObject* sender) { StopBtnClick(sender); };

  StatusBar1 = new TStatusBar(this);
  // The order of these calls fixes the panel numbers that SetStatusText takes.
  StatusBar1->AddPanel(60, taCenter).Text = " ";
  StatusBar1->AddPanel(60, taCenter).Text = " ";
  StatusBar1->AddPanel(70, taLeftJustify).Text = " ";
  StatusBar1->AddPanel(50, taLeftJustify).Text = " ";
  StatusBar1->SetParent(this);

  Timer1 = new TTimer(this);
  // Stays off until FormActivate has loaded the settings that a tick works with.
  Timer1->SetEnabled(false);
  Timer1->SetInterval(100);

  ZelPort1 = new TZelPort(this);
  ZelPort1->Name = "ZelPort1";
  Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };

  BuildMenu();

  OnCreate = [this](TObject* sender) { FormCreate(sender); };
  OnActivate = [this](TObject* sender) { FormActivate(sender); };
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
  OnDestroy = [this](TObject* sender) { FormDestroy(sender); };
  OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
  SetMessageHandler(WM_TX_REFILL, [](TMessage&) { HandleRefillMessage(); });
  SetMessageHandler(WM_TX_NOTICE, [](TMessage&) { ShowPostedNotices(); });
}

// A null parent puts the item on the menu bar itself, so MainMenu1 must exist before the first
// call.
TMenuItem* TRxForm::AddItem(TMenuItem* parent, const char* name, std::string_view caption) {
  auto* item = new TMenuItem(this);
  item->Name = name;
  item->SetCaption(AnsiString(caption));
  if (parent) {
    parent->Add(item);
  } else {
    MainMenu1->Add(item);
  }
  return item;
}

void TRxForm::BuildMenu() {
  MainMenu1 = new TMainMenu(this);
  File1 = AddItem(nullptr, "File1", "Файл"_ansi);
  Exit = AddItem(File1, "Exit", "Выход"_ansi);
  Exit->OnClick = [this](TObject* sender) { ExitClick(sender); };
  Setup11 = AddItem(nullptr, "Setup11", "Настройки"_ansi);
  Setup11->OnClick = [this](TObject* sender) { Setup11Click(sender); };

  CnterFreq1 = AddItem(nullptr, "CnterFreq1", "Частота"_ansi);
  for (int i = 0; i < kMenuFrequencyCount; ++i) {
    const int hertz = 500 + 100 * i;
    const std::string text = std::to_string(hertz);
    TMenuItem* item = AddItem(CnterFreq1, ("CF_" + text).c_str(), text);
    item->RadioItem = true;
    // Checking a radio item unchecks the others with its group number; frequency, speed and period
    // therefore use 7, 8 and 9.
    item->GroupIndex = 7;
    item->OnClick = [this, hertz](TObject*) { SetCentreFrequency(hertz); };
    // The slot must match the index ShowCentreFrequency works out: 1000 Hz is item 5 in both.
    CF_Items[i] = item;
  }

  Speed1 = AddItem(nullptr, "Speed1", "Скорость"_ansi);
  Speed_X1 = AddItem(Speed1, "Speed_X1", "1.46 Bd");
  Speed_X4 = AddItem(Speed1, "Speed_X4", "5.86 Bd");
  for (TMenuItem* item : {Speed_X1, Speed_X4}) {
    item->RadioItem = true;
    item->GroupIndex = 8;
  }
  Speed_X4->SetChecked(true);
  Speed_X1->OnClick = [this](TObject*) { SetSpeed(1); };
  Speed_X4->OnClick = [this](TObject*) { SetSpeed(4); };

  N1 = AddItem(nullptr, "N1", "Период"_ansi);
  Iperiod0 = AddItem(N1, "Iperiod0", "Непрерывно"_ansi);
  Iperiod15 = AddItem(N1, "Iperiod15", "15 минут"_ansi);
  Iperiod20 = AddItem(N1, "Iperiod20", "20 минут"_ansi);
  Iperiod30 = AddItem(N1, "Iperiod30", "30 минут"_ansi);
  Iperiod60 = AddItem(N1, "Iperiod60", "60 минут"_ansi);
  const std::pair<TMenuItem*, int> periods[] = {
      {Iperiod0, 0}, {Iperiod15, 15}, {Iperiod20, 20}, {Iperiod30, 30}, {Iperiod60, 60}};
  for (const auto& [item, minutes] : periods) {
    item->RadioItem = true;
    item->GroupIndex = 9;
    // The number is copied into the handler, since the periods array is gone by the time the item
    // is clicked.
    item->OnClick = [this, minutes = minutes](TObject*) { SetPeriod(minutes); };
  }
  Iperiod0->SetChecked(true);

  Help1 = AddItem(nullptr, "Help1", "Помощь"_ansi);
  HelpContents1 = AddItem(Help1, "HelpContents1", "Содержание"_ansi);
  HelpContents1->SetVisible(false);
  HelpContents1->OnClick = [this](TObject* sender) { HelpContents1Click(sender); };
  About1 = AddItem(Help1, "About1", "О программе"_ansi);
  About1->OnClick = [this](TObject* sender) { About1Click(sender); };

  SetMenu(MainMenu1);
}

void TRxForm::FormCreate(TObject*) {
  Tty_Params = TTtyParams{};
  ResetTransmitControl();
  // Port type 0 is none, so no port is opened here. The call comes after the Tty_Params reset,
  // which would wipe what it stores, and it needs ZelPort1 to exist because it closes the old port
  // first.
  SetPttConfig(0, 1, 2, 0, 0);
  ResetWaveOut();
  DiscardNotices();
  BuildSineTable();
  CheckSettingsLocation();
  CheckSettingsReadable();
  ReadLptDisabledFlag();
  // The constructor has already made the window stay on top, so only the opposite choice needs a
  // change. If that fails, the start goes on after the message.
  if (!ReadOnTop()) {
    try {
      SetFormStyle(fsNormal);
    } catch (const std::exception&) {
      Application->MessageBox("Setting main form to fsNormal error!", "Error", MB_OK);
    }
  }
}

void TRxForm::FormActivate(TObject*) {
  // Activation comes again whenever the window regains focus; the start-up work must run once. The
  // flag is set at the very end, so a start cut short by an exception is repeated at the next
  // activation.
  if (activated_) return;
  // Needed before the transmitter is configured, as symbol lengths and tone steps are derived from
  // this rate.
  Tty_Params.OutSamplingFreq = ReadOutSamplingFreq();
  // Switches are accepted and ignored.
  std::string commandLine;
  for (int i = 1; i <= ParamCount(); ++i) commandLine += (i > 1 ? " " : "") + ParamStr(i);
  ParseCommandLine(commandLine);
  LoadSettings(*this);
  CheckHeadlessSchedule();
  SetSpeed(Tty_Params.SpeedX);
  // TxCenterFreq is in thousandths of a hertz. The display drops the fraction while the
  // transmitter keeps it: 1500500 shows as 1500 Hz but is passed on as 1500.5.
  ShowCentreFrequency(Tty_Params.TxCenterFreq / 1000);
  ConfigureTransmitter(Tty_Params.SpeedX, Tty_Params.ShiftX, Tty_Params.TxCenterFreq * 0.001);
  Timer1->SetEnabled(true);
  activated_ = true;
}

void TRxForm::BeginClosing() {
  // The flag goes up first so that a second close request returns at once, and the timer stops
  // before PTT is released so that no later tick can key it again.
  Closing = 1;
  Timer1->SetEnabled(false);
  // Nothing would release a parallel port's PTT pin once the program has gone.
  SetPtt(false);
  Sleep(30);
}

// Leaves the canClose argument untouched, so this handler does not veto a close.
void TRxForm::FormCloseQuery(TObject*, bool&) {
  if (Closing) return;
  BeginClosing();
}

void TRxForm::ExitClick(TObject*) {
  if (Closing) return;
  // Done here rather than left to the close query; should that still run, it finds Closing set and
  // returns.
  BeginClosing();
  Application->Terminate();
}

void TRxForm::Timer1Timer(TObject*) {
  // Refills only during a transmission and while fewer than kWaveBufferCount buffers are queued.
  // The scheduler runs on every tick, idle or not, since it also has to start transmissions.
  if (Tty_Params.TxState != TxIdle && QueuedBuffers < kWaveBufferCount) RefillAudio();
  SchedulerTick();
}

void TRxForm::FormDestroy(TObject*) {
  if (ZelPort1->ActiveHW()) ZelPort1->CloseDriver();
}

void TRxForm::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  // Works although the matching menu item is hidden.
  if (Key == VK_F1) HelpContents1Click(this);
}

void TRxForm::HelpContents1Click(TObject*) {
  // A missing help file is not reported.
  ShellExecute(nullptr, "open", Application->ExeDir() + "\\Tolvane.chm", "", "", SW_SHOWNORMAL);
}

void TRxForm::Setup11Click(TObject*) {
  SetupForm->FillSetupForm();
  // The main window may itself stay on top and would otherwise cover this one.
  SetupForm->SetFormStyle(fsStayOnTop);
  SetupForm->Show();
}

void TRxForm::About1Click(TObject*) { About->ShowModal(); }

void TRxForm::SetStatusText(int panel, const AnsiString& text) { StatusBar1->SetPanelText(panel, text); }

void TRxForm::ShowCentreFrequency(int hertz) {
  const int index = (hertz - 500) / 100;
  // The remainder test is needed besides the range: 1550 would tick the 1500 Hz item, and 450
  // would give index 0 because the division truncates towards zero. Such a frequency appears in
  // the status bar only, and the earlier tick stays.
  if (hertz % 100 == 0 && index >= 0 && index < kMenuFrequencyCount) CF_Items[index]->SetChecked(true);
  SetStatusText(kPanelCentreFrequency, std::to_string(hertz) + " Hz");
}

void TRxForm::SetCentreFrequency(int hertz) {
  ShowCentreFrequency(hertz);
  Tty_Params.TxCenterFreq = hertz * 1000;
  ConfigureTransmitter(Tty_Params.SpeedX, Tty_Params.ShiftX, hertz);
}

// Any factor other than 1 is taken as 4, so an unexpected value in the settings still ends in a
// valid speed with menu, status bar and transmitter in agreement.
void TRxForm::SetSpeed(int factor) {
  Tty_Params.ShiftX = 2;
  if (factor == 1) {
    Tty_Params.SpeedX = 1;
    Speed_X1->SetChecked(true);
    SetStatusText(kPanelSpeed, "1.46 Bd");
  } else {
    Tty_Params.SpeedX = 4;
    Speed_X4->SetChecked(true);
    SetStatusText(kPanelSpeed, "5.86 Bd");
  }
  ConfigureTransmitter(Tty_Params.SpeedX, Tty_Params.ShiftX, Tty_Params.TxCenterFreq * 0.001);
}

// Returns the text after each slash, up to the next one; what precedes the first slash is dropped.
// Spaces are kept and an empty switch counts: "/a /bc" gives "a " and "bc", and "//" gives two
// empty strings.
std::vector<std::string> ParseCommandLine(std::string_view commandLine) {
  constexpr std::size_t kMaxSwitch = 99;
  std::vector<std::string> switches;
  std::size_t pos = commandLine.find('/');
  while (pos != std::string_view::npos) {
    const std::size_t start = pos + 1;
    // With no further slash, find returns the largest size value, and the minimum turns that into
    // the end of the text.
    const std::size_t end = std::min(commandLine.find('/', start), commandLine.size());
    const std::size_t length = std::min(end - start, kMaxSwitch);
    switches.emplace_back(commandLine.substr(start, length));
    // Searching on from the cut skips the rest of an overlong switch.
    pos = commandLine.find('/', start + length);
  }
  return switches;
}
