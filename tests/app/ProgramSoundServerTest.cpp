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
  }

  // Starts the beacon, keyed by RTS of COM1, with its clock at `clockStart`, and waits until
  // it has keyed the transmitter and played a second.
  void StartKeyed(const std::string& settings, const std::string& clockStart = "2026-12-12T10:39:59.500Z") {
    std::vector<std::string> env = server_.Environment();
    env.push_back("PLATFORM_WAVEOUT=alsa");
    env.push_back("PLATFORM_CLOCK_START=" + clockStart);
    run_.emplace(dir_, env);
    std::ofstream(run_->Work() / "TOLVANE.INI") << settings;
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

// Seconds since 10:44:57 of the keying log's last change, in the program's clock.
double LastChangeSeconds(const std::string& log) {
  const std::size_t line = log.rfind('\n', log.size() - 2) + 1;
  const std::size_t minute = log.find("T10:", line) + 4;
  return (std::stoi(log.substr(minute, 2)) - 44) * 60 + std::stod(log.substr(minute + 3, 6)) - 57.0;
}

// The window closes three seconds after the program starts; the identification is off. The
// stream runs dry after the last buffer, and PTT goes off with the last sound: no later than
// the audio the eight buffers hold (2.7 s) and a second after the window's end.
TEST_F(ProgramSoundServerTest, PttIsReleasedWithTheLastSound) {
  StartKeyed("[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=0\n", "2026-12-12T10:44:57.000Z");
  ASSERT_TRUE(run_->WaitFor([&] { return Released(); })) << run_->KeyingLog();
  const double windowEnd = 3.0;
  EXPECT_LE(LastChangeSeconds(run_->KeyingLog()), windowEnd + 2.73 + 1.0) << run_->KeyingLog();
  ExpectPromptEndOnSignal();
}

// A transmission every 20 minutes, its window open from the start, with the identification.
constexpr char kScheduled[] = "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";

TEST_F(ProgramSoundServerTest, AStoppedServerReleasesPttAtTheStallAndTheProgramEndsOnASignal) {
  StartKeyed(kScheduled);
  const auto stopped = Clock::now();
  server_.Stop();
  EXPECT_LT(SecondsUntilReleased(stopped), 13.0) << run_->KeyingLog();
  ExpectPromptEndOnSignal();
  EXPECT_EQ(Count(run_->Stderr(), "no buffer came back for 12 s"), 1u) << run_->Stderr();
}

// The window closes a second after the server has stopped: the end of the transmission waits
// for the queued audio, which never plays, and a signal meanwhile ends the program at once.
TEST_F(ProgramSoundServerTest, ASignalWhileTheEndWaitsForAStoppedServerEndsTheProgramAtOnce) {
  StartKeyed("[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=0\n", "2026-12-12T10:44:58.500Z");
  server_.Stop();
  std::this_thread::sleep_for(std::chrono::seconds(3));
  ExpectPromptEndOnSignal();
}

TEST_F(ProgramSoundServerTest, AKilledServerReleasesPttAndIsToldOnceAsAFailedWrite) {
  StartKeyed(kScheduled);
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
