// The settings dialog and the about box, driven as an operator drives them.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <clocale>
#include <sstream>

#include "app/AboutForm.h"
#include "app/PttKeying.h"
#include "app/SetupForm.h"
#include "platform/svc/SimulatedPorts.h"
#include "tests/app/RxFormFixture.h"

namespace {

// Fixture that works the real dialog through its widgets and checks three things from outside it:
// the global Tty_Params, the settings file and what reached the ports. A test that needs stored
// settings calls WriteSettings before Open, because Open starts the main window, and the dialog is
// filled from the settings in force by then.
class SetupFormTest : public RxFormTest {
 protected:
  void SetUp() override {
    RxFormTest::SetUp();
    // Gives the program three output devices, which is why the device box holds four entries:
    // DEFAULT plus one for each device. It has to be set before a test creates the forms.
    setenv("PLATFORM_WAVEOUT", "null:3", 1);
    SimulatedPortSpace().Reset({0x378});
  }
  void TearDown() override {
    // The environment belongs to the whole process, so a value left here would reach the tests
    // that run afterwards.
    unsetenv("PLATFORM_WAVEOUT");
    RxFormTest::TearDown();
  }

  // Creates the main window first, then both dialogs, and opens the settings through the menu item
  // as an operator would. The click returns with the dialog still open, so the test goes on
  // driving it.
  TSetupForm* Open() {
    TRxForm* form = CreateAndActivate();
    app_->CreateForm(About);
    app_->CreateForm(SetupForm);
    form->Setup11->Click();
    return SetupForm;
  }

  // Picks an entry the way the keyboard does: Home, then Down to the entry.
  static void Choose(TComboBox* box, int index) {
    // Home selects entry 0 and each Down moves one entry on, so the box passes through everything
    // before the target: choosing type 3 goes through 0, 1 and 2 first. Change handlers therefore
    // run for the entries on the way too.
    QComboBox* combo = box->Combo();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i) QTest::keyClick(combo, Qt::Key_Down);
    // A fatal assertion in a helper leaves only the helper; the calling test carries on after the
    // failure is recorded.
    ASSERT_EQ(box->ItemIndex(), index);
  }

  // Empties the field before typing, so an empty text leaves it empty. The keys go through the
  // line edit itself, so its length limit applies as it does for an operator.
  static void Type(TEdit* edit, const char* text) {
    auto* line = static_cast<QLineEdit*>(edit->Widget());
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    line->setCursorPosition(0);
    QTest::keyClicks(line, text);
  }

  // Returns the whole keying log, or an empty string if the file does not exist. Two equal
  // readings mean that nothing was logged between them.
  std::string SerialLog() const {
    std::ifstream in(dir_ / "serial.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(SetupFormTest, OpensFilledFromTheSettingsBesideAUsableMainWindow) {
  TSetupForm* dialog = Open();
  EXPECT_TRUE(dialog->Widget()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(dialog->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(dialog->Widget()->windowTitle(), "Setup");
  EXPECT_EQ(dialog->ClientWidth(), 561);
  EXPECT_EQ(dialog->OutputCardNumBox->Count(), 4);
  EXPECT_EQ(dialog->OutputCardNumBox->Item(0), "DEFAULT");
  // DEFAULT takes entry 0, so entry 2 is device 1. Only the number and its padding are compared,
  // not the device's name.
  EXPECT_EQ(dialog->OutputCardNumBox->Item(2).substr(0, 3), "1  ");
  EXPECT_EQ(dialog->OutputCardNumBox->ItemIndex(), 0);
  // The rate is shown with the decimal separator of the locale the program runs in.
  EXPECT_EQ(dialog->OutSamplingRateEdit->Text(), std::string("48000") + std::localeconv()->decimal_point + "000");
  EXPECT_EQ(dialog->XPortEdit->Text(), "0378");
  EXPECT_FALSE(dialog->XPortEdit->Visible());
  EXPECT_EQ(dialog->PortTypeBox->Item(3), "LPT Port / Kestrun");
  EXPECT_EQ(dialog->CwIdEdit->Text(), "de XX0XXX");
  EXPECT_EQ(dialog->PageControl1->Tabs()->tabText(0), QString::fromUtf8("Интерфейс"));
  // The main window goes on working while the dialog is open.
  RxForm->CF_Items[0]->Click();
  EXPECT_EQ(Tty_Params.TxCenterFreq, 500000);
}

TEST_F(SetupFormTest, SoundDeviceSelection) {
  // Device n is shown at entry n + 1: -1 gives 0 and 2 gives 3. Devices 3 and 7 do not exist among
  // the three, so they fall back to DEFAULT.
  const std::pair<int, int> cases[] = {{-1, 0}, {0, 1}, {2, 3}, {3, 0}, {7, 0}};
  TSetupForm* dialog = Open();
  for (const auto& [device, selected] : cases) {
    Tty_Params.OutSoundCardNumber = device;
    dialog->FillSetupForm();
    EXPECT_EQ(dialog->OutputCardNumBox->ItemIndex(), selected) << device;
  }
  Choose(dialog->OutputCardNumBox, 2);
  Choose(dialog->OutputCardChannelBox, 1);
  dialog->SetupApply->Click();
  // The way back subtracts the one again: entry 2 is stored as device 1.
  EXPECT_EQ(Tty_Params.OutSoundCardNumber, 1);
  EXPECT_EQ(Tty_Params.OutputCardChannel, 1);
}

TEST_F(SetupFormTest, ParallelTypeDefaultsAndPowerPinsGiveWayToPtt) {
  TSetupForm* dialog = Open();
  Choose(dialog->PortTypeBox, 2);
  EXPECT_EQ(dialog->PortNumberBox->Count(), 4);
  EXPECT_EQ(dialog->PortNumberBox->Item(3), "LPT at address:");
  EXPECT_EQ(dialog->PttPinBox->Item(dialog->PttPinBox->ItemIndex()), "D1 (pin3)");
  EXPECT_EQ(dialog->Power1PinBox->Item(dialog->Power1PinBox->ItemIndex()), "D6 (pin8)");
  EXPECT_EQ(dialog->Power2PinBox->Item(dialog->Power2PinBox->ItemIndex()), "D7 (pin9)");
  EXPECT_FALSE(dialog->KestrunLabel1->Visible());
  // Entry 7 is the pin Power1 holds by default, D6, so Power1 gives way and reads NONE. The walk
  // down the list stops before entry 8, so Power2 keeps its pin.
  Choose(dialog->PttPinBox, 7);
  EXPECT_EQ(dialog->Power1PinBox->Item(dialog->Power1PinBox->ItemIndex()), "NONE");
  EXPECT_EQ(dialog->Power2PinBox->ItemIndex(), 8);
  Choose(dialog->PortTypeBox, 3);
  EXPECT_TRUE(dialog->KestrunLabel1->Visible());
  // Changing the type brings that type's own default PTT pin; the 7 chosen above is not carried
  // over.
  EXPECT_EQ(dialog->PttPinBox->ItemIndex(), 6);
  Choose(dialog->PortTypeBox, 1);
  EXPECT_EQ(dialog->PortNumberBox->Item(24), "COM25");
  EXPECT_EQ(dialog->PttPinBox->Item(dialog->PttPinBox->ItemIndex()), "RTS");
}

TEST_F(SetupFormTest, ApplyingOnlyReverseKeepsThePortOpen) {
  WriteSettings("[Main]\nPttPortType=1\nPttPortNumber=3\nPttPin=2\nPowerPin1=1\n");
  TSetupForm* dialog = Open();
  EXPECT_EQ(dialog->PortNumberBox->Item(dialog->PortNumberBox->ItemIndex()), "COM3");
  // Taken after Open, so anything logged while the program started is in both readings.
  const std::string before = SerialLog();
  // Clicks near the left edge, where the check mark is; a click without a point goes to the
  // widget's centre, which can lie beyond the label.
  QTest::mouseClick(dialog->ReverseBox->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseClick(dialog->SetupApply->Widget(), Qt::LeftButton);
  EXPECT_EQ(Tty_Params.Reverse, 1);
  EXPECT_EQ(SerialLog(), before);
  EXPECT_TRUE(dialog->Widget()->isVisible());
  EXPECT_TRUE(boxes_.empty());
}

// The list ends at COM25; a port beyond it that the settings file names is offered as one
// more entry, kept by Apply and Save, and can still be given up for a listed one.
TEST_F(SetupFormTest, AStoredPortBeyondTheListIsShownAndKept) {
  WriteSettings("[Main]\nPttPortType=1\nPttPortNumber=30\nPttPin=2\n");
  TSetupForm* dialog = Open();
  // COM1 to COM25 plus the stored COM30, which lands at entry 25.
  ASSERT_EQ(dialog->PortNumberBox->Count(), 26);
  EXPECT_EQ(dialog->PortNumberBox->Item(24), "COM25");
  EXPECT_EQ(dialog->PortNumberBox->Item(dialog->PortNumberBox->ItemIndex()), "COM30");
  const std::string before = SerialLog();
  QTest::mouseClick(dialog->ReverseBox->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  dialog->SetupSave->Click();
  EXPECT_EQ(Tty_Params.PttPortNumber, 30);
  EXPECT_EQ(SerialLog(), before);  // the port was not reopened
  EXPECT_NE(ReadSettings().find("\nPttPortNumber=30\n"), std::string::npos) << ReadSettings();

  // Away to a parallel type and back: the entry is offered again.
  Choose(dialog->PortTypeBox, 2);
  Choose(dialog->PortTypeBox, 1);
  EXPECT_EQ(dialog->PortNumberBox->Item(25), "COM30");
  // Entry 25 has to store 30, not 26: for the extra entry the port number does not follow from its
  // position.
  Choose(dialog->PortNumberBox, 25);
  dialog->SetupApply->Click();
  EXPECT_EQ(Tty_Params.PttPortNumber, 30);
  Choose(dialog->PortNumberBox, 1);
  dialog->SetupApply->Click();
  EXPECT_EQ(Tty_Params.PttPortNumber, 2);
  // Once a listed port is stored, the next opening offers COM1 to COM25 only.
  RxForm->Setup11->Click();
  EXPECT_EQ(dialog->PortNumberBox->Count(), 25);
}

TEST_F(SetupFormTest, SampleRateTexts) {
  // A comma is accepted as the decimal separator. 39999 and 200000 are refused as out of range,
  // and the empty and the non-numeric text as unreadable; all four end at 48000.
  const std::pair<const char*, double> cases[] = {
      {"48000,123", 48000.123}, {"39999", 48000.0}, {"", 48000.0}, {"fast", 48000.0}, {"200000", 48000.0}};
  TSetupForm* dialog = Open();
  for (const auto& [text, rate] : cases) {
    // Starts each case from the same rate, so the 48000.123 stored by the first does not carry
    // over into the next.
    Tty_Params.OutSamplingFreq = 48000.0;
    Type(dialog->OutSamplingRateEdit, text);
    dialog->SetupApply->Click();
    EXPECT_EQ(Tty_Params.OutSamplingFreq, rate) << text;
  }
}

TEST_F(SetupFormTest, AddressOfALptPortAtAnAddress) {
  TSetupForm* dialog = Open();
  Choose(dialog->PortTypeBox, 2);
  // Entry 3 is "LPT at address:", stored as port number 4; choosing it reveals the address field.
  Choose(dialog->PortNumberBox, 3);
  EXPECT_TRUE(dialog->XPortEdit->Visible());
  Type(dialog->XPortEdit, "03BC");
  // Drops earlier writes, so those checked below come from Apply alone.
  SimulatedPortSpace().ClearWrites();
  dialog->SetupApply->Click();
  EXPECT_EQ(Tty_Params.XPortAddress, 0x3BC);
  EXPECT_EQ(Tty_Params.PttPortNumber, 4);
  EXPECT_EQ(LptBase, 0x3BC);
  ASSERT_FALSE(SimulatedPortSpace().Writes().empty());
  // 0xC0 is bits 6 and 7, the default power pins D6 and D7. Bit 1, the PTT pin D1, is clear, so
  // applying powers the interface without keying it.
  EXPECT_EQ(SimulatedPortSpace().Writes().back(), (PortWrite{0x3BC, 1, 0xC0}));
  // Text that is not hexadecimal keeps the address, and the port is left as it is.
  Type(dialog->XPortEdit, "x1zz");
  SimulatedPortSpace().ClearWrites();
  dialog->SetupApply->Click();
  EXPECT_EQ(Tty_Params.XPortAddress, 0x3BC);
  EXPECT_EQ(LptBase, 0x3BC);
  EXPECT_TRUE(SimulatedPortSpace().Writes().empty());
}

// With no PTT port the pin lists hold a single blank entry, so stored pins other than 0 have
// no entry to select; applying and saving must still keep them.
struct StoredPinsCase {
  const char* name;
  const char* file;
  // The pins expected in Tty_Params after Apply and in the file after Save.
  int ptt, power1, power2;
};

class StoredPinsWithoutAPortTest : public SetupFormTest, public ::testing::WithParamInterface<StoredPinsCase> {};

TEST_P(StoredPinsWithoutAPortTest, SurviveApplyAndSave) {
  const StoredPinsCase& c = GetParam();
  WriteSettings(c.file);
  TSetupForm* dialog = Open();
  // Neither case's PTT pin, 2 or 5, has an entry in the one-line list, so nothing is selected.
  // Apply must not take this -1 for a pin number.
  EXPECT_EQ(dialog->PttPinBox->ItemIndex(), -1);
  QTest::mouseClick(dialog->ReverseBox->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  dialog->SetupApply->Click();
  EXPECT_EQ(Tty_Params.Reverse, 1);
  EXPECT_EQ(Tty_Params.PttPortType, 0);
  EXPECT_EQ(Tty_Params.PttPortNumber, 1);
  EXPECT_EQ(Tty_Params.PttPin, c.ptt);
  EXPECT_EQ(Tty_Params.PowerPin1, c.power1);
  EXPECT_EQ(Tty_Params.PowerPin2, c.power2);
  dialog->SetupSave->Click();
  // The file keeps the order and line ends its lines were written with.
  const std::string file = ReadSettings();
  const std::pair<const char*, int> saved[] = {
      {"PttPortType", 0}, {"PttPortNumber", 1}, {"PttPin", c.ptt}, {"PowerPin1", c.power1}, {"PowerPin2", c.power2}};
  for (const auto& [key, value] : saved) {
    // The line ends on both sides make the whole line match, so PttPin=5 is not found inside
    // PttPin=50. In the Defaults case the file began without these keys, so Save has to add them.
    EXPECT_NE(file.find("\n" + std::string(key) + "=" + std::to_string(value) + "\n"), std::string::npos)
        << key << "\n" << file;
  }
}

// The name function labels each case by its name instead of its index; GoogleTest needs these
// names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, StoredPinsWithoutAPortTest,
                         ::testing::Values(StoredPinsCase{"Defaults", "[Main]\n", 2, 0, 0},
                                           StoredPinsCase{"AllPins",
                                                          "[Main]\nPttPortType=0\nPttPin=5\n"
                                                          "PowerPin1=7\nPowerPin2=8\n",
                                                          5, 7, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SetupFormTest, WithParallelKeyingDisabledItsTypesReadNone) {
  // Set before Open so that the type list is built with it. The two parallel types keep their
  // places and only their texts change.
  LptDisabled = true;
  TSetupForm* dialog = Open();
  EXPECT_EQ(dialog->PortTypeBox->Item(2), "NONE");
  EXPECT_EQ(dialog->PortTypeBox->Item(3), "NONE");
  // Pick the last entry in one step, as the End key does.
  dialog->PortTypeBox->Combo()->setFocus();
  QTest::keyClick(dialog->PortTypeBox->Combo(), Qt::Key_End);
  // End lands on entry 3, a disabled type, and the box falls back to entry 0, so Apply stores no
  // port.
  EXPECT_EQ(dialog->PortTypeBox->ItemIndex(), 0);
  dialog->SetupApply->Click();
  EXPECT_EQ(Tty_Params.PttPortType, 0);
}

TEST_F(SetupFormTest, CancelAndTheCloseBoxDiscardEdits) {
  TSetupForm* dialog = Open();
  Type(dialog->CwIdEdit, "de RA3ABC");
  QTest::mouseClick(dialog->SetupCancel->Widget(), Qt::LeftButton);
  EXPECT_FALSE(dialog->Widget()->isVisible());
  EXPECT_FALSE(dialog->Widget()->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(Tty_Params.BeaconText, "de XX0XXX");
  // Opening again refills the fields from Tty_Params, so the abandoned text is gone.
  RxForm->Setup11->Click();
  EXPECT_EQ(dialog->CwIdEdit->Text(), "de XX0XXX");
  Type(dialog->CwIdEdit, "de RA3ABC");
  dialog->Close();
  EXPECT_FALSE(dialog->Widget()->isVisible());
  EXPECT_EQ(Tty_Params.BeaconText, "de XX0XXX");
}

TEST_F(SetupFormTest, OkAppliesAndCloses) {
  TSetupForm* dialog = Open();
  QTest::mouseClick(dialog->UseCwIdBox->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  // 23 characters are typed; the last seven do not fit and are dropped.
  Type(dialog->CwIdEdit, "de RA3ABC RA3ABC RA3ABC");
  QTest::mouseClick(dialog->SetupOK->Widget(), Qt::LeftButton);
  EXPECT_FALSE(dialog->Widget()->isVisible());
  EXPECT_EQ(Tty_Params.UseCwId, 1);
  EXPECT_EQ(Tty_Params.BeaconText, "de RA3ABC RA3ABC");  // the edit holds 16 characters
}

TEST_F(SetupFormTest, SaveAppliesAndWritesTheSettingsFile) {
  TSetupForm* dialog = Open();
  Choose(dialog->PortTypeBox, 1);
  Choose(dialog->PortNumberBox, 1);
  Type(dialog->OutSamplingRateEdit, "48000,5");
  dialog->SetupSave->Click();
  EXPECT_TRUE(dialog->Widget()->isVisible());
  std::ifstream in(dir_ / "work" / "TOLVANE.INI");
  const std::string file(std::istreambuf_iterator<char>(in), {});
  // The three keys must stand next to each other in this order. Port entry 1 is COM2, and pin 2 is
  // RTS, the serial default that was never touched here.
  EXPECT_NE(file.find("PttPortType=1\r\nPttPortNumber=2\r\nPttPin=2\r\n"), std::string::npos) << file;
  // Typed with a comma, the rate is written with a point.
  EXPECT_NE(file.find("OutSamplingFreq=48000.5\r\n"), std::string::npos) << file;
}

TEST_F(SetupFormTest, AboutBoxIsModalAndItsLinksOpenOnlyWhatIsConfigured) {
  Open();
  EXPECT_EQ(About->Widget()->windowTitle(), "About Tolvane");
  EXPECT_EQ(About->TitleLabel->Caption(), "Tolvane  V2.50");
  About->MailLink->Click();
  About->WebLink->Click();
  // Until the targets are set, clicking the links launches nothing.
  EXPECT_TRUE(launches_.empty());
  About->MailTarget = "mailto:beacon@example.org";
  About->WebTarget = "https://example.org/";
  About->MailLink->Click();
  About->WebLink->Click();
  EXPECT_EQ(launches_, (std::vector<std::string>{"xdg-open mailto:beacon@example.org", "xdg-open https://example.org/"}));

  // Queued before the box opens, because About1's click returns only once the modal box is closed.
  // The timer fires inside the box's own event loop and presses its button; without it the test
  // would hang.
  QTimer::singleShot(0, [] { QTest::mouseClick(About->Button1->Widget(), Qt::LeftButton); });
  RxForm->About1->Click();
  EXPECT_EQ(About->ModalResult, mrOk);
  EXPECT_FALSE(About->Widget()->isVisible());
}

}  // namespace
