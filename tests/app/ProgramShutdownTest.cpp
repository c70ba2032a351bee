// The beacon program itself, headless on the virtual devices: a termination signal ends it
// through its own close, so that the keying port is released as at any normal end.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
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

// A signal at a moment of the start-up, from the very first: the program starts with the signal
// blocked, so that one sent before its code runs is held for it and arrives as one sent just
// after would. The program ends normally and never keys the transmitter.
class ProgramStartupSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(ProgramStartupSignalTest, ASignalDuringTheStartEndsTheProgramNormally) {
  ProgramRun run(ProgramScratchDir("StartupSignal" + std::to_string(GetParam())), {});
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";
  run.Start(true);
  std::this_thread::sleep_for(std::chrono::milliseconds(GetParam()));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Exit(), 0) << run.Stderr();
  const std::string log = run.KeyingLog();
  EXPECT_EQ(log.find(" on\n"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(MillisecondsAfterTheStart, ProgramStartupSignalTest,
                         ::testing::Values(0, 10, 25, 50, 100, 200, 300));

}  // namespace
