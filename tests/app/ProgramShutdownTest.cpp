// The beacon program itself, headless on the virtual devices: a termination signal ends it
// through its own close, so that the keying port is released as at any normal end.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <thread>

#include "tests/app/ProgramRun.h"

namespace {

struct SignalCase {
  const char* name;
  int number;
};
[[maybe_unused]] void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class ProgramSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignalTest, EndsTheProgramThroughItsCloseDuringATransmission) {
  ProgramRun run(ProgramScratchDir(GetParam().name), {});
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return run.KeyingLog().find("COM1 RTS on\n") != std::string::npos; }))
      << run.Stderr();
  run.Signal(GetParam().number);
  EXPECT_EQ(run.Exit(), 0);
  const std::string log = run.KeyingLog();
  EXPECT_TRUE(log.ends_with(" COM1 RTS off\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing a program keyed through the parallel port stops and removes the port driver's
// service, which waits for the lock on the service database: another program that holds it
// holds the close. The close still ends at its deadline, with PTT off and status 0, and says so.
TEST(ProgramCloseDeadlineTest, ACloseHeldByALockOfAnotherProgramEndsAtItsDeadline) {
  ProgramRun run(ProgramScratchDir("CloseDeadline"), {});
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=2\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";
  run.Start();
  const std::filesystem::path state = run.Dir() / "state";
  ASSERT_TRUE(run.WaitFor([&] { return ReadFile(state / "services.ini").find("Running=1") != std::string::npos; }))
      << run.Stderr();
  // Held until the test ends, as by a program that never lets go.
  const int lock = open((state / "services.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_EQ(run.Stderr(), "Error: the close would not end within 2 s: the program ends, PTT off\n");
  close(lock);
}

// A close held before the main window exists (here the start waits for the font configuration,
// which is a FIFO nobody writes) still ends at its deadline, and says so.
TEST(ProgramCloseDeadlineTest, ACloseHeldBeforeTheMainWindowExistsEndsAtItsDeadlineAndSaysSo) {
  const std::filesystem::path dir = ProgramScratchDir("CloseDeadlineAtStart");
  ProgramRun run(dir, {"FONTCONFIG_FILE=" + (dir / "fonts.conf").string()});
  ASSERT_EQ(mkfifo((dir / "fonts.conf").c_str(), 0600), 0);
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\n";
  run.Start({.blocked = {SIGTERM}, .ignored = {}});
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_EQ(run.Stderr(), "Error: the close would not end within 2 s: the program ends, PTT off\n");
}

// A signal at a moment of the start-up, from the very first: the program starts with the signal
// blocked, so that one sent before its code runs is held for it and arrives as one sent just
// after would. The program ends normally and never keys the transmitter.
class ProgramStartupSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramStartupSignalTest, ASignalDuringTheStartEndsTheProgramNormally) {
  ProgramRun run(ProgramScratchDir("StartupSignal" + std::to_string(GetParam())), {});
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";
  run.Start({.blocked = {SIGTERM}, .ignored = {}});
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Exit(), 0) << run.Stderr();
  const std::string log = run.KeyingLog();
  EXPECT_EQ(log.find(" on\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(MillisecondsAfterTheStart, ProgramStartupSignalTest,
                         ::testing::Values(0, 10, 25, 50, 100, 200, 300));

// A termination signal from the first instruction after the loader on: the program is held at
// its entry point and let go, and the signal follows at once or some milliseconds later. It
// ends the program normally, whatever the program was doing then, and nothing is keyed.
struct EarlySignalCase {
  const char* name;
  int number;
  int delayMs;
};
[[maybe_unused]] void PrintTo(const EarlySignalCase& c, std::ostream* os) { *os << c.name; }

class ProgramEarlySignalTest : public ::testing::TestWithParam<EarlySignalCase> {};

TEST_P(ProgramEarlySignalTest, EndsTheProgramNormally) {
  ProgramRun run(ProgramScratchDir(std::string("EarlySignal") + GetParam().name), {});
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\n";
  if (!run.StartAtEntry()) GTEST_SKIP() << "this process may not trace the program";
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam().delayMs));
  run.Signal(GetParam().number);
  EXPECT_EQ(run.Exit(), 0) << run.Stderr();
  const std::string log = run.KeyingLog();
  EXPECT_EQ(log.find(" on\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheEntry, ProgramEarlySignalTest,
    ::testing::Values(EarlySignalCase{"TerminateAt0", SIGTERM, 0}, EarlySignalCase{"TerminateAt1", SIGTERM, 1},
                      EarlySignalCase{"TerminateAt2", SIGTERM, 2}, EarlySignalCase{"TerminateAt4", SIGTERM, 4},
                      EarlySignalCase{"TerminateAt8", SIGTERM, 8}, EarlySignalCase{"TerminateAt16", SIGTERM, 16},
                      EarlySignalCase{"TerminateAt32", SIGTERM, 32}, EarlySignalCase{"InterruptAt0", SIGINT, 0},
                      EarlySignalCase{"HangUpAt0", SIGHUP, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Started as nohup starts it (SIGHUP ignored), or as a shell starts a script's background job
// (SIGINT ignored): that signal, sent over and over from the start to the keying and again
// during it, leaves the beacon transmitting. A SIGTERM still ends it normally.
class ProgramIgnoredSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramIgnoredSignalTest, LeavesTheBeaconTransmitting) {
  const std::filesystem::path dir = ProgramScratchDir(std::string("Ignored") + GetParam().name);
  const std::filesystem::path wav = dir / "beacon.wav";
  ProgramRun run(dir, {"PLATFORM_WAVEOUT=wav:" + wav.string()});
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\n";
  const int number = GetParam().number;
  run.Start({.blocked = {}, .ignored = {number}});
  const auto keyed = [&] { return run.KeyingLog().find("COM1 RTS on\n") != std::string::npos; };
  const auto end = std::chrono::steady_clock::now() + kProgramPatience;
  while (!keyed() && !run.Ended() && std::chrono::steady_clock::now() < end) {
    run.Signal(number);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(keyed()) << run.Stderr();
  for (int i = 0; i < 5; ++i) run.Signal(number);
  // Two seconds of audio more than had been written then: a program that had taken the signal
  // would have ended with the few tenths of a second it had queued.
  const auto written = [&] { return std::filesystem::exists(wav) ? std::filesystem::file_size(wav) : 0; };
  const std::uintmax_t twoSeconds = 2 * 48000 * 2;
  const std::uintmax_t target = written() + twoSeconds;
  EXPECT_TRUE(run.WaitFor([&] { return written() >= target || run.Ended(); }));
  EXPECT_FALSE(run.Ended()) << run.Stderr();
  EXPECT_EQ(run.KeyingLog().find(" off\n"), std::string::npos) << run.KeyingLog();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Exit(), 0);
  EXPECT_TRUE(run.KeyingLog().ends_with(" COM1 RTS off\n")) << run.KeyingLog();
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramIgnoredSignalTest,
                         ::testing::Values(SignalCase{"Interrupt", SIGINT}, SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
