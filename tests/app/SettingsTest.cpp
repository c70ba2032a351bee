// The settings file and registry switches, read and written through the main window.

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "app/AudioLimits.h"
#include "app/Settings.h"
#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/settings/IniFile.h"
#include "platform/ui/desktop/WorkArea.h"
#include "tests/app/RxFormFixture.h"

namespace {

// One row of the table below: a settings file and what must hold once the window has been
// activated with it.
struct LoadCase {
  const char* name;
  std::optional<std::string> file;  // text of TOLVANE.INI; nullopt: no file
  // A plain function pointer is enough because the checks capture nothing. They get the global
  // record and the form, since some keys show only in the window.
  void (*check)(const TTtyParams& p, TRxForm& form);
};

// The record as the first activation leaves it without a file: the built-in defaults with the
// speed applied.
TTtyParams LoadedDefaults() {
  TTtyParams p;
  p.SpeedX = 4;
  return p;
}

// Comparing field by field makes a failure name the field that differs. A field added to
// TTtyParams has to be added here too, or it goes unchecked.
void ExpectSameRecord(const TTtyParams& actual, const TTtyParams& expected) {
  EXPECT_EQ(actual.TxState, expected.TxState);
  EXPECT_EQ(actual.TxCenterFreq, expected.TxCenterFreq);
  EXPECT_EQ(actual.ShiftX, expected.ShiftX);
  EXPECT_EQ(actual.SpeedX, expected.SpeedX);
  EXPECT_EQ(actual.TxPeriod, expected.TxPeriod);
  EXPECT_EQ(actual.Reverse, expected.Reverse);
  EXPECT_EQ(actual.UseCwId, expected.UseCwId);
  EXPECT_EQ(actual.OutSamplingFreq, expected.OutSamplingFreq);
  EXPECT_EQ(actual.OutSoundCardNumber, expected.OutSoundCardNumber);
  EXPECT_EQ(actual.OutputCardChannel, expected.OutputCardChannel);
  EXPECT_EQ(actual.PttPortType, expected.PttPortType);
  EXPECT_EQ(actual.PttPortNumber, expected.PttPortNumber);
  EXPECT_EQ(actual.PttPin, expected.PttPin);
  EXPECT_EQ(actual.PowerPin1, expected.PowerPin1);
  EXPECT_EQ(actual.PowerPin2, expected.PowerPin2);
  EXPECT_EQ(actual.XPortAddress, expected.XPortAddress);
  EXPECT_EQ(actual.PttMask, expected.PttMask);
  EXPECT_EQ(actual.PowerMask, expected.PowerMask);
  EXPECT_EQ(actual.ComHandle, expected.ComHandle);
  EXPECT_EQ(actual.BeaconText, expected.BeaconText);
}

// A settings file holding only the rate, written in the fewest digits that read back exactly.
std::string RateFile(double rate) {
  // The shortest exact form of a double takes at most 24 characters, so 32 are enough.
  char digits[32];
  // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
  const auto result = std::to_chars(digits, digits + sizeof digits, rate);
  return "[Main]\nOutSamplingFreq=" + std::string(digits, result.ptr) + "\n";
}

// A settings file of `size` bytes on a schedule, nearly all of it the beacon text.
constexpr std::string_view kLongTextHead = "[Main]\nTxPeriod=20\nBeaconText=";
// The head takes 30 bytes and the final newline one, so a size of 100 leaves 69 characters of
// text. The size must be at least 31, because the unsigned subtraction would wrap below that.
std::string BeaconTextFilling(std::size_t size) { return std::string(size - kLongTextHead.size() - 1, 'x'); }
// The period of 20 is not the default, so it tells whether a file was read: 20 if it was, 0 if it
// was not.
std::string SettingsOfSize(std::size_t size) { return std::string(kLongTextHead) + BeaconTextFilling(size) + "\n"; }

// The very next double above the limit, so together with the row for the limit itself it pins the
// boundary with no gap between. It is defined ahead of the table, which uses it during its own
// initialisation.
const double kJustAboveTheFastestRate = std::nextafter(kMaxOutSamplingFreq, std::numeric_limits<double>::infinity());

// The names become parts of test names, so they must be unique and hold only letters, digits and
// underscores. A value out of range is corrected without a message, in one of two ways depending
// on the key: moved to the nearest limit or replaced by a default.
const LoadCase kLoadCases[] = {
    {"NoFileGivesDefaults", std::nullopt,
     [](const TTtyParams& p, TRxForm& form) {
       // The defaults are spelled out here although the whole record is compared at the end.
       // LoadedDefaults takes its values from the type itself, so it would follow a default
       // changed by mistake.
       EXPECT_EQ(p.TxCenterFreq, 1700000);
       EXPECT_EQ(p.SpeedX, 4);
       EXPECT_EQ(p.ShiftX, 2);
       EXPECT_EQ(p.TxPeriod, 0);
       EXPECT_EQ(p.OutSamplingFreq, 48000.0);
       EXPECT_EQ(p.OutSoundCardNumber, -1);
       EXPECT_EQ(p.PttPortType, 0);
       EXPECT_EQ(p.PttPortNumber, 1);
       EXPECT_EQ(p.PttPin, 2);
       EXPECT_EQ(p.XPortAddress, 888);
       EXPECT_EQ(p.BeaconText, "de XX0XXX");
       EXPECT_EQ(form.Left(), 315);
       EXPECT_EQ(form.Width(), 385);
       ExpectSameRecord(p, LoadedDefaults());
     }},
    {"DecimalCommaRate", "[Main]\r\nOutSamplingFreq=48000,25\r\n",
     [](const TTtyParams& p, TRxForm&) {
       // The comma is taken as the decimal separator, and the other fields must stay at their
       // defaults.
       TTtyParams expected = LoadedDefaults();
       expected.OutSamplingFreq = 48000.25;
       ExpectSameRecord(p, expected);
     }},
    {"RateBelowTheDialogsMinimum", "[main]\nOUTSAMPLINGFREQ=39999\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.OutSamplingFreq, 48000.0); }},
    {"RateAtTheDialogsMinimum", "[Main]\nOutSamplingFreq=40000\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.OutSamplingFreq, 40000.0); }},
    {"RateJustBelowTheDialogsMinimum", "[Main]\nOutSamplingFreq=39999.9\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.OutSamplingFreq, 48000.0); }},
    {"FastestRateTheAudioPathTakes", RateFile(kMaxOutSamplingFreq),
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.OutSamplingFreq, kMaxOutSamplingFreq); }},
    {"RateJustAboveTheFastest", RateFile(kJustAboveTheFastestRate),
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.OutSamplingFreq, 48000.0); }},
    {"RateTooFastForTheAudioPath", "[Main]\nOutSamplingFreq=200000\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.OutSamplingFreq, 48000.0); }},
    {"RateNotANumber", "[Main]\nOutSamplingFreq=fast\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.OutSamplingFreq, 48000.0); }},
    {"SoundCardAndChannelClamps", "[Main]\nOutSoundCardNumber=-5\nOutputCardChannel=7\n",
     [](const TTtyParams& p, TRxForm&) {
       // The two keys are corrected differently: a card under -1 is raised to -1, while a channel
       // out of range goes to 0 and not to the nearest valid one.
       EXPECT_EQ(p.OutSoundCardNumber, -1);
       EXPECT_EQ(p.OutputCardChannel, 0);
     }},
    {"ChannelAndCardTaken", "[Main]\nOutSoundCardNumber=2\nOutputCardChannel=2\n",
     [](const TTtyParams& p, TRxForm&) {
       EXPECT_EQ(p.OutSoundCardNumber, 2);
       EXPECT_EQ(p.OutputCardChannel, 2);
     }},
    {"UnknownPeriodMeansContinuous", "[Main]\nTxPeriod=45\n",
     [](const TTtyParams& p, TRxForm& form) {
       // 45 lies between two periods of the menu and is not rounded to either. It falls back to 0,
       // which means continuous.
       EXPECT_EQ(p.TxPeriod, 0);
       EXPECT_TRUE(form.Iperiod0->Checked());
       EXPECT_EQ(form.StatusBar1->Panel(kPanelPeriod).Text, std::string("Непрер"_ansi));
       EXPECT_TRUE(form.SendButton->Enabled());
     }},
    {"ScheduledPeriod", "[Main]\nTxPeriod=20\n",
     [](const TTtyParams& p, TRxForm& form) {
       EXPECT_EQ(p.TxPeriod, 20);
       EXPECT_TRUE(form.Iperiod20->Checked());
       EXPECT_FALSE(form.Iperiod0->Checked());
       EXPECT_EQ(form.StatusBar1->Panel(kPanelPeriod).Text, "20 min");
       EXPECT_EQ(form.StatusBar1->Panel(kPanelStatus).Text, "Wait ...");
       // On a schedule Start is disabled, and while the beacon waits there is nothing to stop, so
       // both buttons are off.
       EXPECT_FALSE(form.SendButton->Enabled());
       EXPECT_FALSE(form.StopBtn->Enabled());
     }},
    {"SpeedZeroMeansFast", "[Main]\nSpeedX=0\nShiftX=7\n",
     [](const TTtyParams& p, TRxForm& form) {
       // A speed of 0 becomes 4, and the record holds the corrected value, which a later save then
       // writes. ShiftX goes back to 2 in the same way.
       EXPECT_EQ(p.SpeedX, 4);
       EXPECT_EQ(p.ShiftX, 2);
       EXPECT_TRUE(form.Speed_X4->Checked());
       EXPECT_EQ(form.StatusBar1->Panel(kPanelSpeed).Text, "5.86 Bd");
     }},
    {"SlowSpeed", "[Main]\nSpeedX=1\n",
     [](const TTtyParams& p, TRxForm& form) {
       EXPECT_EQ(p.SpeedX, 1);
       EXPECT_TRUE(form.Speed_X1->Checked());
       EXPECT_FALSE(form.Speed_X4->Checked());
       EXPECT_EQ(form.StatusBar1->Panel(kPanelSpeed).Text, "1.46 Bd");
     }},
    {"PowerPinEqualToPttPin", "[Main]\nPttPortType=1\nPttPin=2\nPowerPin1=2\nPowerPin2=1\n",
     [](const TTtyParams& p, TRxForm&) {
       // The PTT pin wins the conflict: the power pin that names the same pin is cleared, and the
       // other one is kept. The cleared pin adds nothing to the power mask, so only the bit of pin
       // 1 remains.
       EXPECT_EQ(p.PowerPin1, 0);
       EXPECT_EQ(p.PowerPin2, 1);
       EXPECT_EQ(p.PttMask, 2);
       EXPECT_EQ(p.PowerMask, 1);
     }},
    {"SerialPinsAboveRts", "[Main]\nPttPortType=1\nPttPin=5\nPowerPin1=9\nPttPortNumber=0\n",
     [](const TTtyParams& p, TRxForm&) {
       // On a serial port, pins 5 and 9 are out of range and become 0, not the highest valid pin.
       // The port number 0 is raised to 1.
       EXPECT_EQ(p.PttPin, 0);
       EXPECT_EQ(p.PowerPin1, 0);
       EXPECT_EQ(p.PttPortNumber, 1);
     }},
    {"ParallelMasksAndNumberClamp", "[Main]\nPttPortType=2\nPttPortNumber=5\nPttPin=2\nPowerPin1=7\nPowerPin2=8\n",
     [](const TTtyParams& p, TRxForm&) {
       EXPECT_EQ(p.PttPortType, 2);
       // A port number out of range returns to 1 and is not lowered to the highest valid number.
       EXPECT_EQ(p.PttPortNumber, 1);
       // On a parallel port pin n sets bit n - 1: pin 2 gives 0x02, and pins 7 and 8 give 0x40 +
       // 0x80 = 0xC0.
       EXPECT_EQ(p.PttMask, 0x02);
       EXPECT_EQ(p.PowerMask, 0xC0);
     }},
    {"PortTypeOutOfRange", "[Main]\nPttPortType=9\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.PttPortType, 0); }},
    {"AddressKeepsLow16Bits", "[Main]\nXPortAddress=70000\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.XPortAddress, 4464); }},
    {"IntegersAsScanfReadsThem", "[Main]\nTxCenterFreq=  1800000 Hz\nReverse=1x\nUseCwId=abc\n",
     [](const TTtyParams& p, TRxForm&) {
       // Leading blanks are skipped and reading stops at the first character that is not a digit,
       // so "1800000 Hz" and "1x" still give numbers.
       EXPECT_EQ(p.TxCenterFreq, 1800000);
       EXPECT_EQ(p.Reverse, 1);
       EXPECT_EQ(p.UseCwId, 0);  // not a number: the key's default
     }},
    {"LongBeaconTextAtTheSizeLimit", SettingsOfSize(kMaxProfileBytes),
     [](const TTtyParams& p, TRxForm&) {
       // A file of exactly the maximum size is still read. The test of a file one byte larger
       // covers the other side.
       EXPECT_EQ(p.TxPeriod, 20);
       EXPECT_EQ(p.BeaconText, BeaconTextFilling(kMaxProfileBytes));
     }},
    {"BeaconTextKeepsItsBlanks", "[Main]\nBeaconText=\"  de RA3XYZ  \"\n",
     [](const TTtyParams& p, TRxForm&) { EXPECT_EQ(p.BeaconText, "  de RA3XYZ  "); }},
    {"ScreenBounds", "[Screen]\nLeft=10\nTop=-1\nHeight=250\nWidth=400\n",
     [](const TTtyParams&, TRxForm& form) {
       EXPECT_EQ(form.Left(), 10);
       // -1 means that the file gives no position, so the top keeps its designed value of 132
       // while the other three are applied.
       EXPECT_EQ(form.Top(), 132);
       EXPECT_EQ(form.Height(), 250);
       EXPECT_EQ(form.Width(), 400);
     }},
    // A window this large would need gigabytes of backing store.
    {"ScreenLargerThanTheDesktop", "[Screen]\nWidth=40000\nHeight=40000\n",
     [](const TTtyParams&, TRxForm& form) {
       // The work area is asked for at run time, so the row holds on a desktop of whatever size.
       const TRect area = ScreenWorkArea();
       // With an empty area the comparisons below would prove nothing.
       ASSERT_GT(area.Width(), 0);
       EXPECT_EQ(form.Width(), area.Width());
       EXPECT_EQ(form.Height(), area.Height());
       EXPECT_EQ(form.Left(), area.Left);
       EXPECT_EQ(form.Top(), area.Top);
     }},
    // Read, but nothing in it is a section or a key: no word about it, and every default.
    {"FileWithNothingUsable", "\x01\x02\xFF\xFE garbage\r\n=\r\n[Main\r\nTxPeriod\r\n;TxPeriod=20\r\n",
     [](const TTtyParams& p, TRxForm&) { ExpectSameRecord(p, LoadedDefaults()); }},
    // A hand-edited height under the window's minimum (100): the whole window, at the height
    // it really gets, stays on the desktop.
    {"ScreenHeightUnderTheMinimum", "[Screen]\nTop=99999\nHeight=5\n",
     [](const TTtyParams&, TRxForm& form) {
       EXPECT_EQ(form.Height(), 100);
       // Height 5 is first raised to 100, and only then is the top pulled up. Placing with a
       // height of 5 would leave 95 of the 100 rows under the bottom edge.
       EXPECT_EQ(form.Top() + form.Height(), ScreenWorkArea().Bottom);
     }},
    {"ScreenWidthAtTheIntegerLimit", "[Screen]\nWidth=2147483647\n",
     [](const TTtyParams&, TRxForm& form) {
       // Left 315 plus this width does not fit in an int, so the width has to be limited before a
       // right edge is computed from it.
       EXPECT_EQ(form.Width(), ScreenWorkArea().Width());
       EXPECT_EQ(form.Height(), 190);
     }},
};

// Adds the table row as a parameter to the usual fixture, so each row runs with its own directory,
// registry and window.
class LoadSettingsTest : public RxFormTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadSettingsTest, FileValuesReachTheRecord) {
  // The file has to exist before the window does. Without a text none is written, which is the
  // case of a first start.
  if (GetParam().file) WriteSettings(*GetParam().file);
  TRxForm* form = CreateAndActivate();
  GetParam().check(Tty_Params, *form);
  // Corrected values, unusable lines and an absent file are all accepted without a message.
  EXPECT_TRUE(boxes_.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadSettingsTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RxFormTest, SaveWritesEveryKeyInOrder) {
  WriteSettings("; beacon at the club station\r\n[Main]\r\nOutSamplingFreq=48000,25\r\nSpeedX=0\r\nOnTop=1\r\n");
  TRxForm* form = CreateAndActivate();
  // The outer blanks would be lost in an unquoted value, which is why the text is written in
  // quotes.
  Tty_Params.BeaconText = "  de XX0XXX  ";
  SaveSettings(*form);
  // Keys already in the file are rewritten where they stand, and the comment and OnTop, which is
  // not part of the saved record, are kept. Keys not yet there follow in the order of writing, and
  // then comes the [Screen] section. The values are those in use, not those read: the decimal
  // comma has become a point and SpeedX=0 has become 4.
  EXPECT_EQ(ReadSettings(),
            "; beacon at the club station\r\n"
            "[Main]\r\n"
            "OutSamplingFreq=48000.25\r\n"
            "SpeedX=4\r\n"
            "OnTop=1\r\n"
            "PttPortType=0\r\nPttPortNumber=1\r\nPttPin=2\r\nPowerPin1=0\r\nPowerPin2=0\r\n"
            "XPortAddress=888\r\nTxCenterFreq=1700000\r\nShiftX=2\r\nReverse=0\r\nUseCwId=0\r\n"
            "TxPeriod=0\r\nOutSoundCardNumber=-1\r\nOutputCardChannel=0\r\n"
            "BeaconText=\"  de XX0XXX  \"\r\n"
            "\r\n"
            "[Screen]\r\nLeft=315\r\nTop=132\r\nHeight=190\r\nWidth=385\r\n");
}

TEST_F(RxFormTest, ASaveThatFailsPartWayLeavesTheOldFile) {
  const std::string before = "[Main]\r\nTxCenterFreq=900000\r\nBeaconText=\"de XX0XXX\"\r\n";
  WriteSettings(before);
  TRxForm* form = CreateAndActivate();
  // This change is valid and comes before the text in the order of writing, so a save that wrote
  // straight into the file would leave it there.
  Tty_Params.TxCenterFreq = 2300000;
  // The line break would split the value, and its second half would read back as a section header.
  Tty_Params.BeaconText = "de\r\n[Screen]";  // cannot be stored; written after most other keys
  EXPECT_THROW(SaveSettings(*form), Exception);
  EXPECT_EQ(ReadSettings(), before);
  // The folder holds the settings file alone, so the failed save has left no temporary file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "work"), {}), 1);
}

TEST_F(RxFormTest, SaveIntoANewFile) {
  TRxForm* form = CreateAndActivate();
  // The address is entered in hexadecimal but stored in decimal: 0x3BC is 956.
  Tty_Params.XPortAddress = 0x3BC;
  SaveSettings(*form);
  // With no earlier file the keys stand purely in the order of writing. OutSamplingFreq comes late
  // here, while in the test above it kept its place at the top. OnTop is absent, since saving
  // never adds it.
  EXPECT_EQ(ReadSettings(),
            "[Main]\r\n"
            "PttPortType=0\r\nPttPortNumber=1\r\nPttPin=2\r\nPowerPin1=0\r\nPowerPin2=0\r\n"
            "XPortAddress=956\r\nTxCenterFreq=1700000\r\nSpeedX=4\r\nShiftX=2\r\nReverse=0\r\nUseCwId=0\r\n"
            "TxPeriod=0\r\nOutSoundCardNumber=-1\r\nOutputCardChannel=0\r\nOutSamplingFreq=48000\r\n"
            "BeaconText=\"de XX0XXX\"\r\n"
            "\r\n"
            "[Screen]\r\nLeft=315\r\nTop=132\r\nHeight=190\r\nWidth=385\r\n");
}

TEST_F(RxFormTest, SavedSettingsLoadBackUnchanged) {
  TRxForm* form = CreateAndActivate();
  Tty_Params.BeaconText = "  de XX0XXX  ";
  // A rate with three decimals shows that saving does not round it. It is compared exactly below.
  Tty_Params.OutSamplingFreq = 48000.123;
  Tty_Params.TxCenterFreq = 2300000;
  form->SetPeriod(30);
  SaveSettings(*form);
  // Tty_Params is a global that the second window loads anew, so the comparison needs a copy.
  const TTtyParams saved = Tty_Params;
  // Qt allows one application object at a time, so the first must be gone before the second is
  // created.
  app_.reset();

  CreateAndActivate();
  EXPECT_EQ(Tty_Params.BeaconText, saved.BeaconText);
  EXPECT_EQ(Tty_Params.OutSamplingFreq, 48000.123);
  EXPECT_EQ(Tty_Params.TxCenterFreq, 2300000);
  EXPECT_EQ(Tty_Params.TxPeriod, 30);
}

TEST_F(RxFormTest, NothingIsWrittenUnlessSaved) {
  CreateAndActivate();
  // Destroying the window and the application must not save by itself.
  app_.reset();
  EXPECT_FALSE(std::filesystem::exists(dir_ / "work" / "TOLVANE.INI"));
}

TEST_F(RxFormTest, MissingFileMovesToTheRegistrysDefaultFolder) {
  const auto folder = dir_ / "default";
  std::filesystem::create_directories(folder);
  // The frequency differs from the default, so the check below shows that the file in this folder
  // was really read.
  std::ofstream(folder / "TOLVANE.INI") << "[Main]\nTxCenterFreq=900000\n";
  const std::string text = folder.string();
  SetRegistry("DefaultDir", &text, nullptr);
  CreateAndActivate();
  // The move changes the working directory of the whole process, which TearDown puts back.
  EXPECT_EQ(std::filesystem::current_path(), folder);
  EXPECT_EQ(Tty_Params.TxCenterFreq, 900000);
  // The user is told once, with both the old folder and the new one.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "ATTENTION!\r\nTOLVANE.INI file was not found in a working directory\r\n" +
                                (dir_ / "work").string() + "\r\nWorking directory was changed to default directory\r\n" +
                                folder.string() + "\r\n");
}

TEST_F(RxFormTest, FileTooLargeToReadIsToldAndLeavesEveryDefault) {
  // One byte over the limit. The file is otherwise valid and sets a period of 20, so an unchanged
  // record shows that no part of it was taken.
  WriteSettings(SettingsOfSize(kMaxProfileBytes + 1));
  CreateAndActivate();
  ExpectSameRecord(Tty_Params, LoadedDefaults());
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "Tolvane");
  EXPECT_EQ(boxes_[0].text, "ATTENTION!\r\nTOLVANE.INI file is larger than 1048576 bytes and was not read:\r\n" +
                                (dir_ / "work" / "TOLVANE.INI").string() + "\r\nAll settings have their default values\r\n");
  EXPECT_EQ(boxes_[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

// The tests run as root, whom file permissions do not stop; a folder under the file's name
// cannot be read by anyone.
TEST_F(RxFormTest, FileThatCannotBeReadIsToldAndLeavesEveryDefault) {
  // A directory with this name exists but cannot be read as a file, so it takes the path of a read
  // error and not that of an absent file.
  std::filesystem::create_directory(dir_ / "work" / "TOLVANE.INI");
  CreateAndActivate();
  ExpectSameRecord(Tty_Params, LoadedDefaults());
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "work");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].caption, "Tolvane");
  EXPECT_EQ(boxes_[0].text, "ATTENTION!\r\nTOLVANE.INI file cannot be read:\r\n" +
                                (dir_ / "work" / "TOLVANE.INI").string() +
                                ": Is a directory\r\nAll settings have their default values\r\n");
  EXPECT_EQ(boxes_[0].flags, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

TEST_F(RxFormTest, MissingDefaultFolderChangesNothingSilently) {
  // The folder is named in the registry but never created.
  const std::string text = (dir_ / "nowhere").string();
  SetRegistry("DefaultDir", &text, nullptr);
  // Creation alone is enough here, because the folder is chosen before the window is activated.
  Create();
  EXPECT_EQ(std::filesystem::current_path(), dir_ / "work");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(RxFormTest, RegistrySwitchDisablesParallelKeying) {
  const int one = 1;
  // SetUp has cleared LptDisabled, so a true value can come only from this switch.
  SetRegistry("Isx64", nullptr, &one);
  Create();
  EXPECT_TRUE(LptDisabled);
}

TEST_F(RxFormTest, RegistrySwitchThatIsNoNumberDisablesNothing) {
  const std::string text = "yes";
  // The value is stored as a string where a number is expected. It must count as switched off and
  // must not stop the window from being created.
  SetRegistry("Isx64", &text, nullptr);
  Create();
  EXPECT_FALSE(LptDisabled);
}

TEST_F(RxFormTest, OnTopKeepsTheWindowAboveOthers) {
  Create();
  EXPECT_EQ(RxForm->FormStyle(), fsNormal);
  // The style is decided while the form is created, so the second half needs a new application and
  // not just another activation.
  app_.reset();
  WriteSettings("[Main]\nOnTop=1\n");
  Create();
  EXPECT_EQ(RxForm->FormStyle(), fsStayOnTop);
}

// The size is limited to the area first, and the position is then moved so that the whole window
// fits. In OverTheEdge the left is 1024 - 400 = 624 and the top 768 - 100 = 668.
TEST(PlaceWindow, TheWindowStaysInsideTheWorkArea) {
  const TRect current = Rect(315, 132, 315 + 385, 132 + 190);
  const TRect area = Rect(0, 30, 1024, 768);  // a panel along the top
  const struct {
    const char* name;
    // -1 keeps the current value. Other negative positions are real ones and are moved to the
    // edge, as -300 is, while a width or height of zero or less keeps the current size.
    int left, top, width, height;
    TRect placed;
  } cases[] = {
      {"AllKept", -1, -1, -1, -1, current},
      {"Inside", 10, 40, 400, 250, Rect(10, 40, 410, 290)},
      {"LargerThanTheArea", -1, -1, 40000, 40000, Rect(0, 30, 1024, 768)},
      {"IntegerLimits", INT_MAX, INT_MAX, INT_MAX, INT_MAX, Rect(0, 30, 1024, 768)},
      {"ZeroSizeKeepsTheSize", 10, 40, 0, 0, Rect(10, 40, 395, 230)},
      {"NegativeSizeKeepsTheSize", 10, 40, -5, INT_MIN, Rect(10, 40, 395, 230)},
      {"RightOfTheArea", 5000, 5000, -1, -1, Rect(639, 578, 1024, 768)},
      {"LeftOfAndAboveTheArea", -300, INT_MIN, -1, -1, Rect(0, 30, 385, 220)},
      {"OverTheEdge", 900, 700, 400, 100, Rect(624, 668, 1024, 768)},
  };
  for (const auto& c : cases) {
    const TRect placed = PlaceWindow(current, c.left, c.top, c.width, c.height, area);
    EXPECT_EQ(placed.Left, c.placed.Left) << c.name;
    EXPECT_EQ(placed.Top, c.placed.Top) << c.name;
    EXPECT_EQ(placed.Right, c.placed.Right) << c.name;
    EXPECT_EQ(placed.Bottom, c.placed.Bottom) << c.name;
  }
}

// The window raises a size under its minimum (the main window's height of 100) itself: the
// place is worked out with the size it really gets, so all of it stays on the desktop.
TEST(PlaceWindow, ASizeUnderTheMinimumIsPlacedAtTheMinimum) {
  const TRect current = Rect(315, 132, 315 + 385, 132 + 190);
  const TRect area = Rect(0, 0, 1280, 800);
  // Passed as the last argument; the test above leaves it out and so has no minimum in its way.
  const TSizeConstraints minimum{.MinWidth = 200, .MinHeight = 100};
  const struct {
    const char* name;
    int left, top, width, height;
    // The area varies by row because the last one needs an area smaller than the minimum size.
    TRect area;
    TRect placed;
  } cases[] = {
      {"BelowTheBottom", -1, 99999, -1, 5, area, Rect(315, 700, 700, 800)},
      {"RightOfTheArea", 99999, 10, 5, -1, area, Rect(1080, 10, 1280, 200)},
      {"AreaSmallerThanTheMinimum", 50, 50, 5, 5, Rect(0, 0, 150, 80), Rect(0, 0, 200, 100)},
  };
  // In BelowTheBottom height 5 becomes 100, so the top is 800 - 100 = 700. In RightOfTheArea width
  // 5 becomes 200, so the left is 1280 - 200 = 1080. In the last row the minimum wins over the
  // area: the window starts at its top left corner and reaches past it, to 200 by 100 in an area
  // of 150 by 80.
  for (const auto& c : cases) {
    const TRect placed = PlaceWindow(current, c.left, c.top, c.width, c.height, c.area, minimum);
    EXPECT_EQ(placed.Left, c.placed.Left) << c.name;
    EXPECT_EQ(placed.Top, c.placed.Top) << c.name;
    EXPECT_EQ(placed.Right, c.placed.Right) << c.name;
    EXPECT_EQ(placed.Bottom, c.placed.Bottom) << c.name;
  }
}

// Leading blanks are skipped and reading ends at the first character that cannot belong to the
// number, so "44100Hz" gives 44100. An exponent may follow a comma fraction: "1,5e3" is 1500. Text
// without a number gives 0 and no error, so a caller has to tell by the range whether the value is
// usable.
TEST(ParseDecimal, BothSeparatorsAndTrailingText) {
  const std::pair<const char*, double> cases[] = {
      {"48000.5", 48000.5}, {"48000,5", 48000.5}, {"", 0.0},        {"abc", 0.0},
      {" 44100Hz", 44100.0}, {"1,5e3", 1500.0},   {"48000,123", 48000.123},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseDecimal(text), expected) << text;
}

}  // namespace
