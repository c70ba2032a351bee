// The beacon program itself, headless on the virtual devices: a termination signal ends it
// through its own close, so that the keying port is released as at any normal end.

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>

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

}  // namespace
