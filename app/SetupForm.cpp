/*
 * Runs the Setup dialog, which edits Tty_Params through its controls. The constructor builds the
 * controls and LayOut sizes them to the font; FillSetupForm then copies the parameters in, and
 * must do so before ApplySetup copies them back, as the lists first hold entries meant only for
 * measuring. ShowPortType rebuilds the port number and pin lists whenever the port type changes,
 * since their entries depend on it. List positions double as stored values, so the order of
 * entries matters throughout. OK, Apply and Save all go through ApplySetup, and only Save writes
 * the file.
 */
#include "app/SetupForm.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/AudioLimits.h"
#include "app/PttKeying.h"
#include "app/RxForm.h"
#include "app/Settings.h"
#include "app/TtyParams.h"
#include "platform/ui/app/RowLayout.h"
#include "platform/winmm/Mmsystem.h"

TSetupForm* SetupForm = nullptr;

namespace {

// Also the index of the extra entry for a stored port beyond the list: indexes 0 to 24 are COM1 to
// COM25, and index 25, when present, is the unlisted port.
constexpr int kSerialPortCount = 25;
// The dialog's size in its designed font; larger fonts widen and lengthen it.
constexpr int kDesignedWidth = 561;
constexpr int kDesignedPagesHeight = 230;
// What an edit field needs around its text.
constexpr int kFieldFrame = 12;
constexpr int kAddressIndex = 3;  // "LPT at address:"

// The position in this list is the stored PttPortType and the row of kPinDefaults, so the three
// must keep one order.
const char* const kPortTypes[] = {"NONE", "COM-Port", "LPT Port", "LPT Port / Kestrun"};
const char* const kSerialPins[] = {"NONE", "DTR", "RTS"};
// The position is the stored pin number: entry n stands for data bit n - 1 on connector pin n + 1,
// so 2 is D1 on pin 3.
const char* const kParallelPins[] = {"NONE",      "D0 (pin2)", "D1 (pin3)", "D2 (pin4)", "D3 (pin5)",
                                     "D4 (pin6)", "D5 (pin7)", "D6 (pin8)", "D7 (pin9)"};
const char* const kParallelPorts[] = {"LPT1", "LPT2", "LPT3", "LPT at address:"};

// The selections a change of port type makes: PTT pin, power pin 1, power pin 2.
struct PinDefaults {
  int ptt, power1, power2;
};
// One row for each port type, holding positions in that type's pin list. Serial takes 2, RTS, with
// no power pins; the parallel types take D1 or D5 for PTT, and both use 7 and 8, D6 and D7, for
// power.
constexpr PinDefaults kPinDefaults[] = {{0, 0, 0}, {2, 0, 0}, {2, 7, 8}, {6, 7, 8}};

// Clearing drops the old selection, so callers choose an item again afterwards.
template <class Items>
void Fill(TComboBox* box, const Items& items) {
  box->Clear();
  for (const auto& item : items) box->Add(item);
}

// 1 to 4 hexadecimal digits, blanks of the mask ignored.
bool ParseHexAddress(const std::string& text, std::uint16_t& address) {
  std::string digits;
  for (char c : text) {
    // Blanks are dropped wherever they stand, so "378_" is read as 378 hexadecimal, which is 888.
    if (c != '_' && c != ' ') digits += c;
  }
  if (digits.empty() || digits.size() > 4) return false;
  unsigned value = 0;
  for (char c : digits) {
    // The casts matter because the character tests are undefined for negative char values, which
    // letters outside ASCII can have.
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  // Four digits give at most FFFF, so the narrowing loses nothing. On the failing returns above,
  // address is left untouched.
  address = static_cast<std::uint16_t>(value);
  return true;
}

}  // namespace

// Creates the controls without settled positions; LayOut places them at the end, once captions,
// fonts and list entries are there to be measured.
TSetupForm::TSetupForm(TComponent* owner) : TForm(owner) {
  Name = "SetupForm";
  SetCaption("Setup");
  SetBorderStyle(bsDialog);
  SetFont("MS Sans Serif", 8);
  SetClientSize(kDesignedWidth, 281);
  SetLeft(404);
  SetTop(207);

  const auto button = [this](const char* name, std::string_view caption, TNotifyEvent onClick) {
    auto* b = new TButton(this);
    b->Name = name;
    b->SetCaption(AnsiString(caption));
    b->SetParent(this);
    b->OnClick = std::move(onClick);
    return b;
  };
  SetupOK = button("SetupOK", "OK", [this](TObject* s) { SetupOKClick(s); });
  SetupApply = button("SetupApply", "Применить"_ansi, [this](TObject* s) { SetupApplyClick(s); });
  SetupSave = button("SetupSave", "Записать"_ansi, [this](TObject* s) { SetupSaveClick(s); });
  SetupCancel = button("SetupCancel", "Отменить"_ansi, [this](TObject* s) { SetupCancelClick(s); });

  PageControl1 = new TPageControl(this);
  PageControl1->SetBounds(0, 8, kDesignedWidth, kDesignedPagesHeight);
  PageControl1->SetParent(this);
  InterfacePage = new TTabSheet(PageControl1);
  InterfacePage->SetCaption(AnsiString("Интерфейс"_ansi));
  CwIdPage = new TTabSheet(PageControl1);
  CwIdPage->SetCaption("CW-ID");

  const auto label = [this](const char* name, std::string_view caption) {
    auto* l = new TLabel(this);
    l->Name = name;
    l->SetFont("Arial", 10);
    l->SetCaption(AnsiString(caption));
    l->SetParent(InterfacePage);
    return l;
  };
  const auto list = [this](const char* name) {
    auto* box = new TComboBox(this);
    box->Name = name;
    box->SetFont("Arial", 10, fsBold);
    box->SetParent(InterfacePage);
    return box;
  };

  Label29 = label("Label29", "Выходная звуковая карта:"_ansi);
  OutputCardNumBox = list("OutputCardNumBox");
  OutputCardNumBox->SetDropDownCount(5);
  OutputCardChannelBox = list("OutputCardChannelBox");
  Fill(OutputCardChannelBox, std::initializer_list<const char*>{"Mono", "Left", "Right"});

  ReverseBox = new TCheckBox(this);
  ReverseBox->Name = "ReverseBox";
  ReverseBox->SetFont("Arial", 10);
  ReverseBox->SetCaption(AnsiString("Инверсная манипуляция (LSB)"_ansi));
  ReverseBox->SetParent(InterfacePage);

  Label30 = label("Label30", "Вых. частота квантования:"_ansi);
  OutSamplingRateEdit = new TEdit(this);
  OutSamplingRateEdit->Name = "OutSamplingRateEdit";
  OutSamplingRateEdit->SetFont("Arial", 10, fsBold);
  OutSamplingRateEdit->SetText("48000.000");
  OutSamplingRateEdit->SetParent(InterfacePage);

  Label2 = label("Label2", "Тип порта PTT :"_ansi);
  PortTypeBox = list("PortTypeBox");
  PortTypeBox->OnChange = [this](TObject* s) { PortTypeBoxChange(s); };
  Label4 = label("Label4", "Номер порта PTT: "_ansi);
  PortNumberBox = list("PortNumberBox");
  PortNumberBox->OnChange = [this](TObject* s) { PortNumberBoxChange(s); };
  XPortEdit = new TMaskEdit(this);
  XPortEdit->Name = "XPortEdit";
  XPortEdit->SetFont("Arial", 10, fsBold);
  // The mask lets through letters and digits beyond the hexadecimal ones, so ParseHexAddress still
  // has to refuse a text such as "G378".
  XPortEdit->SetEditMask("AAAA;1;_");
  XPortEdit->SetMaxLength(4);
  XPortEdit->SetParent(InterfacePage);

  PttLabel = label("PttLabel", "PTT pin:");
  PttPinBox = list("PttPinBox");
  KestrunLabel1 = label("KestrunLabel1", "+pins 16,1");
  Pwr1Label = label("Pwr1Label", "Power1 pin:");
  Power1PinBox = list("Power1PinBox");
  Pwr2Label = label("Pwr2Label", "Power2 pin:");
  Power2PinBox = list("Power2PinBox");
  // The three pin lists share one handler, because a clash can arise from a change in any of them.
  for (TComboBox* box : {PttPinBox, Power1PinBox, Power2PinBox}) {
    box->OnChange = [this](TObject* s) { PttPinBoxChange(s); };
  }

  UseCwIdBox = new TCheckBox(this);
  UseCwIdBox->Name = "UseCwIdBox";
  UseCwIdBox->SetFont("Arial", 10);
  UseCwIdBox->SetCaption(AnsiString("Использовать CW-ID:"_ansi));
  UseCwIdBox->SetParent(CwIdPage);
  CwIdEdit = new TEdit(this);
  CwIdEdit->Name = "CwIdEdit";
  CwIdEdit->SetFont("Arial", 10, fsBold);
  CwIdEdit->SetMaxLength(16);
  CwIdEdit->SetText("de XX0XXX");
  CwIdEdit->SetParent(CwIdPage);

  // Laid out with the lists holding their longest entries; every opening refills them.
  Fill(PortTypeBox, kPortTypes);
  Fill(PortNumberBox, kParallelPorts);
  for (TComboBox* box : {PttPinBox, Power1PinBox, Power2PinBox}) Fill(box, kParallelPins);
  LayOut();
  OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
}

// Measures the rows of both pages first, widens the page control if they need it, then places the
// rows, and last puts the buttons under the pages. Each stage reads sizes the one before has set,
// so the order has to stay.
void TSetupForm::LayOut() {
  // Lists at their designed widths, or wider where their longest entries need it in the font
  // shown; fields as wide as the text they hold, with room for their frames.
  const auto list = [](TComboBox* box, int designed) { return TRowCell{box, std::max(designed, box->PreferredWidth())}; };
  const auto field = [](TEdit* edit, const char* widest, int designed) {
    return TRowCell{edit, std::max(designed, edit->TextWidth(widest) + kFieldFrame)};
  };
  // The card list and the rate's label take what the row leaves, so that the channel list and
  // the rate both end at the right edge.
  const TRowTable sound = {
      {{Label29}, {OutputCardNumBox, kFillWidth}, list(OutputCardChannelBox, 70)},
      {{ReverseBox}, {Label30, kFillWidth}, field(OutSamplingRateEdit, "00000.000", 70)},
  };
  const TRowTable port = {
      {{Label2}, list(PortTypeBox, 191)},
      {{Label4}, list(PortNumberBox, 130), field(XPortEdit, "DDDD", 35)},
      {{PttLabel}, list(PttPinBox, 130), {KestrunLabel1}},
      {{Pwr1Label}, list(Power1PinBox, 80), {Pwr2Label}, list(Power2PinBox, 80)},
  };
  const TRowTable cwId = {{{UseCwIdBox}}, {{CwIdEdit, kFillWidth}}};

  // The pages widen when their rows need more than the designed width in the font shown.
  const int frame = PageControl1->Width() - PageControl1->PageWidth();
  const int rows = std::max({RowsWidth(sound), RowsWidth(port), RowsWidth(cwId)});
  const int width = std::max(kDesignedWidth, rows + 2 * kPageMargin + frame);
  // The new width must be set before PageWidth is read again for the right edge.
  PageControl1->SetBounds(0, PageControl1->Top(), width, PageControl1->Height());
  const int right = PageControl1->PageWidth() - kPageMargin;
  // Both pages share one page control, so the lower of their two ends decides the height.
  const int lowest = std::max(LayOutPage({{kPageMargin, kFillWidth, {{sound}, {port}}}}, kPageMargin, right),
                              LayOutPage({{kPageMargin, kFillWidth, {{cwId}}}}, kPageMargin, right));
  SetClientSize(width, Height());
  FitPagesAndForm(*this, *PageControl1, kDesignedPagesHeight, lowest);

  // The buttons go left to right below the pages, each at least 60 pixels wide.
  const int top = PageControl1->Top() + PageControl1->Height() + 7;
  int left = 10;
  int bottom = top;
  // Each button starts 10 pixels after the one before: four of the smallest width stand at 10, 80,
  // 150 and 220. The tallest one sets the bottom.
  for (TButton* b : {SetupOK, SetupApply, SetupSave, SetupCancel}) {
    const int buttonWidth = std::max(60, b->ContentWidth());
    const int buttonHeight = std::max(25, b->PreferredHeight());
    b->SetBounds(left, top, buttonWidth, buttonHeight);
    left += buttonWidth + 10;
    bottom = std::max(bottom, top + buttonHeight);
  }
  // The height given earlier was provisional; only now is the end of the buttons known.
  SetClientSize(width, bottom + 11);
}

// Shows the current parameters, discarding edits that were left in the controls without being
// applied.
void TSetupForm::FillSetupForm() {
  const TTtyParams& p = Tty_Params;
  ReverseBox->SetChecked(p.Reverse != 0);

  const int devices = static_cast<int>(waveOutGetNumDevs());
  OutputCardNumBox->Clear();
  OutputCardNumBox->Add("DEFAULT");
  for (int d = 0; d < devices; ++d) {
    WAVEOUTCAPSA caps{};
    const bool known = waveOutGetDevCapsA(static_cast<UINT>(d), &caps, sizeof caps) == MMSYSERR_NOERROR;
    // A device that does not answer still gets a blank entry; skipping it would shift the later
    // cards away from their numbers.
    OutputCardNumBox->Add(known ? std::to_string(d) + "  " + caps.szPname : " ");
  }
  // Entry 0 is DEFAULT, stored as -1, so card 2 is entry 3. A stored card that is no longer
  // present shows as DEFAULT, and applying the dialog then stores -1.
  OutputCardNumBox->SetItemIndex(p.OutSoundCardNumber < devices ? p.OutSoundCardNumber + 1 : 0);
  OutputCardChannelBox->SetItemIndex(p.OutputCardChannel);

  char text[32];
  // Nine characters with three decimals, padded with zeros: 9600 shows as "09600.000". The address
  // below is padded likewise, 888 showing as "0378".
  std::snprintf(text, sizeof text, "%09.3f", p.OutSamplingFreq);
  OutSamplingRateEdit->SetText(text);
  std::snprintf(text, sizeof text, "%04X", p.XPortAddress);
  XPortEdit->SetText(text);

  Fill(PortTypeBox, kPortTypes);
  // The two parallel entries are renamed and not removed, so that positions still equal port
  // types; ShowPortType turns a choice of either into kPortNone.
  if (LptDisabled) {
    PortTypeBox->SetItem(2, "NONE");
    PortTypeBox->SetItem(3, "NONE");
  }
  PortTypeBox->SetItemIndex(p.PttPortType);
  // A stored COM30 gives 30 here and an extra list entry; COM7 gives 0 and none.
  unlistedSerialPort_ = p.PttPortType == kPortSerial && p.PttPortNumber > kSerialPortCount ? p.PttPortNumber : 0;
  // The number is chosen in the list of the stored type, not in whatever list was shown last.
  ShowPortType(unlistedSerialPort_ != 0 ? kSerialPortCount : p.PttPortNumber - 1);
  // The stored pins have to be set after ShowPortType, which fills the pin lists and selects the
  // type's defaults.
  PttPinBox->SetItemIndex(p.PttPin);
  Power1PinBox->SetItemIndex(p.PowerPin1);
  Power2PinBox->SetItemIndex(p.PowerPin2);
  PortNumberBoxChange(this);

  UseCwIdBox->SetChecked(p.UseCwId != 0);
  CwIdEdit->SetText(p.BeaconText);
}

// The position in the number list is carried over to the new type where it fits: COM3 becomes
// LPT3, while COM7 has no counterpart and becomes LPT1.
void TSetupForm::PortTypeBoxChange(TObject*) { ShowPortType(PortNumberBox->ItemIndex()); }

// Rebuilds all that depends on the port type: the number list, the three pin lists, the extra
// label and the address field. numberIndex is the wanted position in the number list, and one that
// does not fit falls back to 0. The pins are always reset to the type's defaults, so a caller with
// other pins must select them afterwards.
void TSetupForm::ShowPortType(int numberIndex) {
  int type = PortTypeBox->ItemIndex();
  // This also catches a list without a selection, whose index is -1, and keeps type a valid row of
  // kPinDefaults below.
  if (type < kPortNone || type > kPortParallelKestrun || (LptDisabled && IsParallel(type))) {
    type = kPortNone;
    PortTypeBox->SetItemIndex(kPortNone);
  }
  // The extra position 25 is turned to 0 here as well, and is restored below only for a serial
  // list that has the unlisted entry.
  int k = numberIndex < 0 || numberIndex >= kSerialPortCount ? 0 : numberIndex;

  PortNumberBox->Clear();
  if (type == kPortSerial) {
    for (int n = 1; n <= kSerialPortCount; ++n) PortNumberBox->Add("COM" + std::to_string(n));
    if (unlistedSerialPort_ != 0) {
      PortNumberBox->Add("COM" + std::to_string(unlistedSerialPort_));
      if (numberIndex == kSerialPortCount) k = kSerialPortCount;
    }
  } else if (IsParallel(type)) {
    Fill(PortNumberBox, kParallelPorts);
    if (k > kAddressIndex) k = 0;
  } else {
    PortNumberBox->Add(" ");
    k = 0;
  }
  PortNumberBox->SetItemIndex(k);

  if (type == kPortSerial) {
    Fill(PttPinBox, kSerialPins);
  } else if (IsParallel(type)) {
    Fill(PttPinBox, kParallelPins);
  } else {
    PttPinBox->Clear();
    PttPinBox->Add(" ");
  }
  KestrunLabel1->SetVisible(type == kPortParallelKestrun);
  // The power lists copy the PTT list, so equal positions mean the same pin, which PttPinBoxChange
  // relies on.
  for (TComboBox* power : {Power1PinBox, Power2PinBox}) {
    power->Clear();
    for (int i = 0; i < PttPinBox->Count(); ++i) power->Add(PttPinBox->Item(i));
  }
  const PinDefaults& defaults = kPinDefaults[type];
  PttPinBox->SetItemIndex(defaults.ptt);
  Power1PinBox->SetItemIndex(defaults.power1);
  Power2PinBox->SetItemIndex(defaults.power2);
  PortNumberBoxChange(this);
}

// The type is tested as well as the position, because entry 3 of the serial list is COM4.
void TSetupForm::PortNumberBoxChange(TObject*) {
  XPortEdit->SetVisible(IsParallel(PortTypeBox->ItemIndex()) && PortNumberBox->ItemIndex() == kAddressIndex);
}

// PTT wins a clash: with PTT on D6, a power list also set to D6 goes back to NONE. NONE itself may
// be shared, and the two power pins are not compared with each other.
void TSetupForm::PttPinBoxChange(TObject*) {
  for (TComboBox* power : {Power1PinBox, Power2PinBox}) {
    if (power->ItemIndex() != 0 && power->ItemIndex() == PttPinBox->ItemIndex()) power->SetItemIndex(0);
  }
}

// Copies the controls into Tty_Params at once, without writing the file. Values that cannot be
// used leave the stored ones in place.
void TSetupForm::ApplySetup() {
  TTtyParams& p = Tty_Params;
  p.Reverse = ReverseBox->Checked() ? 1 : 0;
  // The reverse of the mapping in FillSetupForm; no selection counts as DEFAULT and gives -1.
  p.OutSoundCardNumber = std::max(OutputCardNumBox->ItemIndex(), 0) - 1;
  p.OutputCardChannel = std::max(OutputCardChannelBox->ItemIndex(), 0);

  // Rates the audio path cannot work with, and texts that are no number, keep the rate.
  const double rate = ParseDecimal(OutSamplingRateEdit->Text());
  // A difference of 0.0001 or less counts as the same rate.
  if (IsUsableSamplingRate(rate) && std::fabs(rate - p.OutSamplingFreq) > 0.0001) p.OutSamplingFreq = rate;

  // The type has to be settled before the choices below are read, since the change handler
  // rebuilds the number and pin lists.
  if (LptDisabled && IsParallel(PortTypeBox->ItemIndex())) {
    PortTypeBox->SetItemIndex(kPortNone);
    PortTypeBoxChange(this);
  }
  // A list left without a selection was given a stored value it does not offer (the pins
  // kept for a port type of NONE); that value stays as stored rather than being cleared.
  const auto chosen = [](const TComboBox* box, int offset, int stored) {
    const int index = box->ItemIndex();
    // The offset turns positions into port numbers, which start at 1: COM3 is entry 2. Pins use 0,
    // as their position is the value.
    return index < 0 ? stored : index + offset;
  };
  const int type = PortTypeBox->ItemIndex();
  // Only the serial list with the unlisted port has an item past the listed ones.
  const bool unlisted = PortNumberBox->ItemIndex() == kSerialPortCount;
  const int number = unlisted ? unlistedSerialPort_ : chosen(PortNumberBox, 1, p.PttPortNumber);
  const int pttPin = chosen(PttPinBox, 0, p.PttPin);
  const int power1 = chosen(Power1PinBox, 0, p.PowerPin1);
  const int power2 = chosen(Power2PinBox, 0, p.PowerPin2);
  std::uint16_t address = p.XPortAddress;
  // The result can be ignored: address starts as the stored value and changes only when the text
  // parses.
  ParseHexAddress(XPortEdit->Text(), address);
  const bool portChanged = type != p.PttPortType || number != p.PttPortNumber || pttPin != p.PttPin ||
                           power1 != p.PowerPin1 || power2 != p.PowerPin2;
  // An open port is left alone when only the sound, rate or CW-ID settings changed. Otherwise it
  // is closed first, while Tty_Params still describes the port that is open.
  if (portChanged || address != p.XPortAddress) {
    ClosePttPort();
    p.PttPortType = type;
    p.PttPortNumber = number;
    p.XPortAddress = address;
    p.PttPin = pttPin;
    p.PowerPin1 = power1;
    p.PowerPin2 = power2;
    SetPttConfig(type, number, pttPin, power1, power2);
  }
  p.UseCwId = UseCwIdBox->Checked() ? 1 : 0;
  p.BeaconText = CwIdEdit->Text();
}

// The form is hidden and not destroyed, so its controls stay for the next opening.
void TSetupForm::CloseDialog() {
  SetFormStyle(fsNormal);
  Hide();
}

void TSetupForm::SetupOKClick(TObject*) {
  ApplySetup();
  CloseDialog();
}

void TSetupForm::SetupApplyClick(TObject*) { ApplySetup(); }

// The new values are in force before the file is written, so they stay in use if SaveSettings
// raises. The main form is passed because its position and size are saved too.
void TSetupForm::SetupSaveClick(TObject*) {
  ApplySetup();
  SaveSettings(*RxForm);
}

// Drops only what has not been applied; changes already taken over by Apply or Save remain.
void TSetupForm::SetupCancelClick(TObject*) { CloseDialog(); }

// The answer is left as it came, so this handler does not stop the closing.
void TSetupForm::FormCloseQuery(TObject*, bool&) { SetFormStyle(fsNormal); }
