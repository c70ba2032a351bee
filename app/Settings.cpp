/*
 * Reads and writes the beacon's settings file and works out the main window's place from it. The
 * file is named relative to the working directory, so CheckSettingsLocation has to run before the
 * functions that open it: a move to the registry's folder changes which file they see.
 * LoadSettings spreads the values over Tty_Params, SetPttConfig and the form, while the sample
 * rate is read apart by ReadOutSamplingFreq. SaveSettings gathers them again from Tty_Params and
 * the form's bounds.
 */
#include "app/Settings.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "app/AudioLimits.h"
#include "app/PttKeying.h"
#include "app/RxForm.h"
#include "app/TtyParams.h"
#include "platform/rtl/settings/IniFile.h"
#include "platform/rtl/settings/Registry.h"
#include "platform/rtl/text/CConvert.h"
#include "platform/ui/desktop/WorkArea.h"

namespace {

constexpr const char* kMain = "Main";
constexpr const char* kScreen = "Screen";

// An integer key as the C "%d" conversion reads it; text that is not a number gives the
// key's default.
int ReadIntKey(const TIniFile& ini, const char* section, const char* key, const char* def) {
  int value = 0;
  // ReadString already returns def for a missing key, so the second scan serves a key that is
  // present but holds no number.
  if (ScanInt(ini.ReadString(section, key, def), value)) return value;
  ScanInt(def, value);
  return value;
}

std::string CurrentDirectory() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

// Empty when the folder is now the working directory, else the reason it is not.
std::string ChangeDirectory(const std::string& folder) {
  if (folder.empty()) return "no folder is named";
  return chdir(NativePath(folder).c_str()) == 0 ? "" : std::strerror(errno);
}

// The settings file as the operator finds it: the working directory's TOLVANE.INI.
std::string SettingsPath() {
  // Worked out afresh at each call, because CheckSettingsLocation may have moved the working
  // directory.
  std::error_code error;
  return std::filesystem::absolute(NativePath(kSettingsFile), error).lexically_normal().string();
}

// Problems with the settings file are told in one voice; headless, the box's words also go
// to stderr, where an unattended beacon's log keeps them.
void SettingsNotice(const std::string& lines) {
  Application->MessageBox("ATTENTION!\r\n" + lines, "Tolvane", MB_OK | MB_ICONINFORMATION);
}

// Given only headless (the callers ask first), for an unattended beacon's log: at a screen the
// operator sees for themselves.
void HeadlessNote(const std::string& text) { TApplication::WriteToStderr("Tolvane", text); }

constexpr char kDefaultValues[] = "All settings have their default values";

std::string NotFoundIn(const std::string& folder) {
  return "TOLVANE.INI file was not found in a working directory\r\n" + folder + "\r\n";
}

}  // namespace

// Each comma turns into a dot before the scan, so a grouping comma is not skipped: "48,000.5"
// becomes "48.000.5" and reads as 48.
double ParseDecimal(const std::string& text) {
  std::string dotted = text;
  std::replace(dotted.begin(), dotted.end(), ',', '.');
  double value = 0.0;
  return ScanDouble(dotted, value) ? value : 0.0;
}

void CheckSettingsLocation() {
  std::error_code error;
  if (std::filesystem::exists(NativePath(kSettingsFile), error)) return;
  // Taken before the move, since the notices name the folder where the file was missing.
  const std::string previous = CurrentDirectory();
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey(kRegistryKey, true)) return;
  if (!registry.ValueExists("DefaultDir")) return;
  std::string folder;
  try {
    folder = registry.ReadString("DefaultDir");
  } catch (const ERegistryException&) {
    return;  // not a folder name: stay where we are
  }
  if (const std::string reason = ChangeDirectory(folder); !reason.empty()) {
    if (Application->Headless()) {
      HeadlessNote(NotFoundIn(previous) + "Default directory \"" + folder + "\" cannot be entered: " + reason +
                   "\r\n" + kDefaultValues);
    }
    return;
  }
  // The folder is asked for again after the move, so the notice shows where the program really is
  // and not the registry's spelling of it.
  SettingsNotice(NotFoundIn(previous) + "Working directory was changed to default directory\r\n" +
                 CurrentDirectory() + "\r\n");
}

void CheckSettingsReadable() {
  const TIniFile ini(kSettingsFile);
  const std::string path = SettingsPath();
  const std::string defaults = std::string("\r\n") + kDefaultValues + "\r\n";
  if (ini.TooLarge()) {
    SettingsNotice("TOLVANE.INI file is larger than " + std::to_string(kMaxProfileBytes) + " bytes and was not read:\r\n" +
                   path + defaults);
  } else if (const std::string problem = ini.ReadProblem(); !problem.empty()) {
    SettingsNotice("TOLVANE.INI file cannot be read:\r\n" + path + ": " + problem + defaults);
  }
}

void CheckHeadlessSchedule() {
  if (Tty_Params.TxPeriod != 0 || !Application->Headless()) return;
  HeadlessNote("no schedule (TxPeriod not 15, 20, 30 or 60) in " + SettingsPath() +
               ": nothing is transmitted until Start is pressed, and without a screen it cannot be");
}

void ReadLptDisabledFlag() {
  TRegistry registry;
  registry.RootKey = HKEY_LOCAL_MACHINE;
  if (!registry.OpenKey("\\software\\Marvex\\Tolvane", true) || !registry.ValueExists("Isx64")) return;
  try {
    // The flag is only raised here: a zero, a missing value or a key that does not open leaves
    // LptDisabled as it was.
    if (registry.ReadInteger("Isx64") != 0) LptDisabled = true;
  } catch (const ERegistryException&) {
    // A value that is not a number disables nothing.
  }
}

double ReadOutSamplingFreq() {
  const TIniFile ini(kSettingsFile);
  const double rate = ParseDecimal(ini.ReadString(kMain, "OutSamplingFreq", "48000.0"));
  return IsUsableSamplingRate(rate) ? rate : 48000.0;
}

bool ReadOnTop() { return ReadIntKey(TIniFile(kSettingsFile), kMain, "OnTop", "0") != 0; }

// The numeric keys carry their own defaults, so a missing file still sets them; the beacon text
// and an out-of-range channel keep what Tty_Params already holds.
void LoadSettings(TRxForm& form) {
  const TIniFile ini(kSettingsFile);
  TTtyParams& p = Tty_Params;
  const int type = ReadIntKey(ini, kMain, "PttPortType", "0");
  const int number = ReadIntKey(ini, kMain, "PttPortNumber", "1");
  const int pttPin = ReadIntKey(ini, kMain, "PttPin", "2");
  const int power1 = ReadIntKey(ini, kMain, "PowerPin1", "0");
  const int power2 = ReadIntKey(ini, kMain, "PowerPin2", "0");
  // The address is kept in 16 bits: 888 is hexadecimal 378, and a larger number wraps, 70000
  // becoming 4464. It is stored before SetPttConfig runs, the order ApplySetup keeps too.
  p.XPortAddress = static_cast<std::uint16_t>(ReadIntKey(ini, kMain, "XPortAddress", "888"));
  SetPttConfig(type, number, pttPin, power1, power2);

  p.SpeedX = ReadIntKey(ini, kMain, "SpeedX", "2");
  p.ShiftX = ReadIntKey(ini, kMain, "ShiftX", "2");
  p.TxCenterFreq = ReadIntKey(ini, kMain, "TxCenterFreq", "1700000");
  form.SetPeriod(ReadIntKey(ini, kMain, "TxPeriod", "0"));
  p.Reverse = ReadIntKey(ini, kMain, "Reverse", "0");
  p.UseCwId = ReadIntKey(ini, kMain, "UseCwId", "0");
  if (ini.ValueExists(kMain, "BeaconText")) p.BeaconText = ini.ReadString(kMain, "BeaconText", p.BeaconText);
  // The missing-key default of -2 is raised to -1, the number the Setup dialog shows as DEFAULT.
  p.OutSoundCardNumber = std::max(ReadIntKey(ini, kMain, "OutSoundCardNumber", "-2"), -1);
  const int channel = ReadIntKey(ini, kMain, "OutputCardChannel", "0");
  if (channel >= 0 && channel <= 2) p.OutputCardChannel = channel;

  const TRect current = Rect(form.Left(), form.Top(), form.Left() + form.Width(), form.Top() + form.Height());
  const TRect placed = PlaceWindow(current, ReadIntKey(ini, kScreen, "Left", "-1"), ReadIntKey(ini, kScreen, "Top", "-1"),
                                   ReadIntKey(ini, kScreen, "Width", "-1"), ReadIntKey(ini, kScreen, "Height", "-1"),
                                   ScreenWorkArea(), form.Constraints());
  form.SetBounds(placed.Left, placed.Top, placed.Width(), placed.Height());
}

TRect PlaceWindow(const TRect& current, int left, int top, int width, int height, const TRect& area,
                  const TSizeConstraints& minimum) {
  // -1 keeps the position or size the window has.
  if (left == -1) left = current.Left;
  if (top == -1) top = current.Top;
  // For a position only -1 means keep, since other negative values can be real places on a
  // desktop; a size of 0 or less cannot be real, so all of those mean keep.
  if (width <= 0) width = current.Width();
  if (height <= 0) height = current.Height();
  width = std::max(width, minimum.MinWidth);
  height = std::max(height, minimum.MinHeight);
  // An empty area says nothing about the screen, so the window is then not moved or shrunk.
  if (area.Width() > 0 && area.Height() > 0) {
    // The minimum wins over the area: a window that cannot fit keeps its top left corner in it.
    width = std::max(std::min(width, area.Width()), minimum.MinWidth);
    height = std::max(std::min(height, area.Height()), minimum.MinHeight);
    // The right and bottom edges are pulled in first, then the left and top, which therefore win.
    // In an area from 0 to 1024 a window 400 wide asked for at 900 goes to 624; in an area 300
    // wide, a window with a minimum of 400 would get -100 and is put at 0.
    left = std::max(std::min(left, area.Right - width), area.Left);
    top = std::max(std::min(top, area.Bottom - height), area.Top);
  }
  return Rect(left, top, left + width, top + height);
}

void SaveSettings(const TRxForm& form) {
  // A call made while a save is running returns without writing. Done clears the flag on each way
  // out, an exception from UpdateFile included; otherwise later saves would be dropped.
  static bool saving = false;
  if (saving) return;
  saving = true;
  struct Done {
    ~Done() { saving = false; }
  } done;

  // One replacement of the file: a save that fails part-way leaves the previous settings whole.
  TMemIniFile ini(kSettingsFile);
  const TTtyParams& p = Tty_Params;
  ini.WriteInteger(kMain, "PttPortType", p.PttPortType);
  ini.WriteInteger(kMain, "PttPortNumber", p.PttPortNumber);
  ini.WriteInteger(kMain, "PttPin", p.PttPin);
  ini.WriteInteger(kMain, "PowerPin1", p.PowerPin1);
  ini.WriteInteger(kMain, "PowerPin2", p.PowerPin2);
  ini.WriteInteger(kMain, "XPortAddress", p.XPortAddress);
  ini.WriteInteger(kMain, "TxCenterFreq", p.TxCenterFreq);
  ini.WriteInteger(kMain, "SpeedX", p.SpeedX);
  ini.WriteInteger(kMain, "ShiftX", p.ShiftX);
  ini.WriteInteger(kMain, "Reverse", p.Reverse);
  ini.WriteInteger(kMain, "UseCwId", p.UseCwId);
  ini.WriteInteger(kMain, "TxPeriod", p.TxPeriod);
  ini.WriteInteger(kMain, "OutSoundCardNumber", p.OutSoundCardNumber);
  ini.WriteInteger(kMain, "OutputCardChannel", p.OutputCardChannel);
  // LoadSettings does not read this key back; ReadOutSamplingFreq does.
  ini.WriteFloat(kMain, "OutSamplingFreq", p.OutSamplingFreq);
  // The quotes keep blanks at either end of the text inside the value.
  ini.WriteString(kMain, "BeaconText", "\"" + p.BeaconText + "\"");
  ini.WriteInteger(kScreen, "Left", form.Left());
  ini.WriteInteger(kScreen, "Top", form.Top());
  ini.WriteInteger(kScreen, "Height", form.Height());
  ini.WriteInteger(kScreen, "Width", form.Width());
  // Until this call the writes are held in memory only; a failure here is raised to the caller.
  ini.UpdateFile();
}
