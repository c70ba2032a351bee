// The beacon program itself, headless and unattended: every notice it gives at start-up, or
// when its audio output fails, is written to stderr and answered at once, and the schedule
// goes on to key the transmitter and transmit.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"

namespace {

// A transmission every 20 minutes, keyed by RTS of COM1: the program's clock starts half a
// second before the 10:40 slot.
constexpr char kScheduled[] = "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\n";
// In place of the settings text: a folder named TOLVANE.INI, which cannot be read. (The tests
// run as root, whom a file's permissions do not keep from reading it.)
constexpr char kAFolder[] = "<folder>";

// Headless, nobody can press Start: without a schedule the beacon says it will stay silent.
constexpr char kNoSchedule[] =
    "Tolvane: no schedule (TxPeriod not 15, 20, 30 or 60) in <work>/TOLVANE.INI: nothing is transmitted until Start "
    "is pressed, and without a screen it cannot be\n";

// What the registry's DefaultDir names: nothing, a folder that holds kScheduled, or a folder
// that does not exist.
enum class DefaultDir { kNone, kWithSettings, kMissing };

struct NoticeCase {
  const char* name;
  const char* settings;           // TOLVANE.INI in the working folder, nullptr for none, or kAFolder
  std::vector<std::string> env;   // beside the virtual devices
  DefaultDir defaultDir;
  std::string notice;             // on stderr, once
  std::string keying;             // the keying log's first changes, without their times
  bool transmits;                 // the audio reaches the WAV file
  bool driverDatabaseLocked = false;  // another program holds the port driver's service database
};
[[maybe_unused]] void PrintTo(const NoticeCase& c, std::ostream* os) { *os << c.name; }

// <dir>, <work> and <default> stand for the run's folders.
std::string Expand(std::string text, const std::filesystem::path& dir) {
  for (const auto& [mark, folder] : {std::pair{std::string("<dir>"), dir.string()},
                                     std::pair{std::string("<work>"), (dir / "work").string()},
                                     std::pair{std::string("<default>"), (dir / "default").string()}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark)) {
      text.replace(at, mark.size(), folder);
    }
  }
  return text;
}

std::string WithoutTimes(const std::string& log) {
  std::istringstream lines(log);
  std::string changes;
  for (std::string line; std::getline(lines, line);) changes += line.substr(line.find(' ') + 1) + "\n";
  return changes;
}

// A settings file over the size a profile file may have, nearly all of it the beacon text.
const char* OversizedSettings() {
  static const std::string text = std::string(kScheduled) + "BeaconText=" + std::string(1u << 20, 'x') + "\n";
  return text.c_str();
}

class ProgramStartupNoticeTest : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(ProgramStartupNoticeTest, WritesTheNoticeToStderrAndGoesOnWithTheSchedule) {
  const NoticeCase& c = GetParam();
  const std::filesystem::path dir = ProgramScratchDir(std::string("notice_") + c.name);
  std::vector<std::string> env = {"PLATFORM_WAVEOUT=wav:<dir>/beacon.wav"};
  env.insert(env.end(), c.env.begin(), c.env.end());
  for (std::string& entry : env) entry = Expand(entry, dir);
  ProgramRun run(dir, env);
  if (c.settings == kAFolder) {
    std::filesystem::create_directory(run.Work() / "TOLVANE.INI");
  } else if (c.settings) {
    std::ofstream(run.Work() / "TOLVANE.INI") << c.settings;
  }
  if (c.defaultDir == DefaultDir::kWithSettings) {
    std::filesystem::create_directories(run.Dir() / "default");
    std::ofstream(run.Dir() / "default" / "TOLVANE.INI") << kScheduled;
  }
  if (c.defaultDir != DefaultDir::kNone) {
    std::ofstream(run.Dir() / "registry.ini")
        << "[Software\\Marvex\\Tolvane]\nDefaultDir=\"" << (run.Dir() / "default").string() << "\"\n";
  }
  // Held until the test ends, as by a program that never lets go.
  int lock = -1;
  if (c.driverDatabaseLocked) {
    std::filesystem::create_directories(run.Dir() / "state");
    lock = open((run.Dir() / "state" / "services.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
  }
  run.Start();
  const std::string notice = Expand(c.notice, dir);
  EXPECT_TRUE(run.WaitFor([&] { return run.Stderr().find(notice) != std::string::npos; })) << run.Stderr();
  if (!c.keying.empty()) {
    EXPECT_TRUE(run.WaitFor([&] { return WithoutTimes(run.KeyingLog()).starts_with(c.keying); }))
        << run.KeyingLog() << run.Stderr();
  }
  if (c.transmits) {
    // More than the 44-byte header: the silence that opens a transmission has played.
    EXPECT_TRUE(run.WaitFor([&] { return ReadFile(run.Dir() / "beacon.wav").size() > 44; })) << run.Stderr();
  }
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Exit(), 0);
  const std::string said = run.Stderr();
  EXPECT_EQ(said.find(notice), said.rfind(notice)) << said;
  if (lock >= 0) close(lock);
}

INSTANTIATE_TEST_SUITE_P(
    Notices, ProgramStartupNoticeTest,
    ::testing::Values(
        NoticeCase{"SettingsElsewhere", nullptr, {}, DefaultDir::kWithSettings,
                   "Tolvane: ATTENTION!\nTOLVANE.INI file was not found in a working directory\n"
                   "<work>\nWorking directory was changed to default directory\n<default>\n\n",
                   "COM1 RTS on\n", true},
        NoticeCase{"NoSchedule", "[Main]\nPttPortType=1\nPttPin=2\n", {}, DefaultDir::kNone,
                   kNoSchedule,
                   "", false},
        // A period the beacon does not keep is no schedule either.
        NoticeCase{"UnkeptPeriod", "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=10\n", {}, DefaultDir::kNone,
                   kNoSchedule,
                   "", false},
        NoticeCase{"DefaultFolderMissing", nullptr, {}, DefaultDir::kMissing,
                   "Tolvane: TOLVANE.INI file was not found in a working directory\n<work>\nDefault directory "
                   "\"<default>\" cannot be entered: No such file or directory\nAll settings have their default "
                   "values\nTolvane: no schedule (TxPeriod not 15, 20, 30 or 60) in <work>/TOLVANE.INI",
                   "", false},
        NoticeCase{"ComPortCannotOpen",
                   "[Main]\nPttPortType=1\nPttPortNumber=5\nTxPeriod=20\n",
                   {"PLATFORM_SERIAL=real", "PLATFORM_COM5=<dir>/no-such-tty"},
                   DefaultDir::kNone,
                   "Brisca - COM-port error: COM-port open error!\nCOM5: <dir>/no-such-tty: No such file or directory\n",
                   "", true},
        // Every setting keeps its default: there is no schedule to go on with.
        NoticeCase{"SettingsTooLarge", OversizedSettings(), {}, DefaultDir::kNone,
                   "Tolvane: ATTENTION!\nTOLVANE.INI file is larger than 1048576 bytes and was not "
                   "read:\n<work>/TOLVANE.INI\nAll settings have their default values\n\n",
                   "", false},
        NoticeCase{"SettingsCannotBeRead", kAFolder, {}, DefaultDir::kNone,
                   "Tolvane: ATTENTION!\nTOLVANE.INI file cannot be read:\n<work>/TOLVANE.INI: Is a directory\n"
                   "All settings have their default values\n\n",
                   "", false},
        // The output fails to open at the start of each transmission, which ends without keying.
        NoticeCase{"WavFileCannotBeCreated", kScheduled, {"PLATFORM_WAVEOUT=wav:<dir>/missing/beacon.wav"}, DefaultDir::kNone,
                   "Brisca - Output Sound Device Open Error: <dir>/missing/beacon.wav: No such file or directory\n",
                   "", false},
        // Started without a display and without a platform asked for, it runs headless.
        NoticeCase{"NoDisplay", kScheduled, {"QT_QPA_PLATFORM="}, DefaultDir::kNone,
                   "Note: no display: running headless, as with QT_QPA_PLATFORM=offscreen\n",
                   "COM1 RTS on\n", true},
        // The output opens but plays nothing: the transmission ends without keying; the clock
        // runs ten times faster so that this is seen within a second.
        NoticeCase{"OutputStalls", kScheduled, {"PLATFORM_WAVEOUT_FAULTS=stall", "PLATFORM_CLOCK_SPEED=10"}, DefaultDir::kNone,
                   "Error: WAV file <dir>/beacon.wav: the output opened but does not play\n",
                   "", false},
        // The start waits for the lock no longer than the service manager's patience; the
        // schedule goes on unkeyed, as with a driver that does not open.
        NoticeCase{"DriverDatabaseLocked", "[Main]\nPttPortType=2\nPttPin=2\nTxPeriod=20\n", {}, DefaultDir::kNone,
                   " Error!: MARVEXIO driver not found!\n<dir>/state/services.lock: locked by another program\n",
                   "", true, true},
        NoticeCase{"OutputRunsAhead", kScheduled, {"PLATFORM_WAVEOUT_FAULTS=early"}, DefaultDir::kNone,
                   "Error: WAV file <dir>/beacon.wav: the device returned audio faster than real time\n",
                   "COM1 RTS on\nCOM1 RTS off\n", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
