// The beacon program itself on a sound server of the test's own (see SoundServer.h), in real
// time: a server that stops answering or dies in the middle of a transmission releases PTT,
// is told once, and leaves the program answering a termination signal.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/SoundServer.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

class ProgramSoundServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SoundServer::Installed()) GTEST_SKIP() << "no PulseAudio";
    server_.Start();
    std::vector<std::string> env = server_.Environment();
    env.push_back("PLATFORM_WAVEOUT=alsa");
    run_.emplace(dir_, env);
    std::ofstream(run_->Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";
    run_->Start();
    ASSERT_TRUE(run_->WaitFor([&] { return Keyed(); })) << run_->Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  void TearDown() override { server_.Continue(); }

  bool Keyed() const { return run_->KeyingLog().ends_with(" COM1 RTS on\n"); }
  bool Released() const { return run_->KeyingLog().ends_with(" COM1 RTS off\n"); }

  // Waits until PTT is released; the seconds it took, or a large number.
  double SecondsUntilReleased(Clock::time_point since) const {
    while (!Released() && SecondsSince(since) < 30) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return SecondsSince(since);
  }

  // A termination signal ends the program at once, with exit code 0 and PTT released.
  void ExpectPromptEndOnSignal() {
    const auto signalled = Clock::now();
    run_->Signal(SIGTERM);
    EXPECT_EQ(run_->Exit(), 0) << run_->Stderr();
    EXPECT_LT(SecondsSince(signalled), 2.0);
    EXPECT_TRUE(Released()) << run_->KeyingLog();
  }

  std::filesystem::path dir_ = ProgramScratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  SoundServer server_{dir_.string() + "_server", PcmDefault::Server};
  std::optional<ProgramRun> run_;
};

TEST_F(ProgramSoundServerTest, AStoppedServerReleasesPttAtTheStallAndTheProgramEndsOnASignal) {
  const auto stopped = Clock::now();
  server_.Stop();
  EXPECT_LT(SecondsUntilReleased(stopped), 13.0) << run_->KeyingLog();
  ExpectPromptEndOnSignal();
  EXPECT_EQ(Count(run_->Stderr(), "no buffer came back for 12 s"), 1u) << run_->Stderr();
}

TEST_F(ProgramSoundServerTest, ASignalDuringAStallEndsTheProgramAtOnce) {
  server_.Stop();
  std::this_thread::sleep_for(std::chrono::seconds(5));
  ExpectPromptEndOnSignal();
}

TEST_F(ProgramSoundServerTest, AKilledServerReleasesPttAndIsToldOnceAsAFailedWrite) {
  const auto killed = Clock::now();
  server_.Kill();
  EXPECT_LT(SecondsUntilReleased(killed), 2.0) << run_->KeyingLog();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string said = run_->Stderr();
  EXPECT_EQ(Count(said, "Error in Out Write!"), 1u) << said;
  EXPECT_EQ(Count(said, "default: Input/output error"), 1u) << said;
  EXPECT_LE(Count(said, "\n"), 3u) << said;
  ExpectPromptEndOnSignal();
}

}  // namespace
