// The beacon program itself on a sound server of the test's own (see SoundServer.h), in real
// time: a server that stops answering or dies in the middle of a transmission releases PTT,
// is told once, and leaves the program answering a termination signal.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/support/SoundServer.h"

namespace {

using Clock = std::chrono::steady_clock;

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

  // Starts the beacon, keyed by RTS of COM1, with its clock at `clockStart`.
  void Start(const std::string& settings, const std::string& clockStart) {
    std::vector<std::string> env = server_.Environment();
    env.push_back("PLATFORM_WAVEOUT=alsa");
    env.push_back("PLATFORM_CLOCK_START=" + clockStart);
    run_.emplace(dir_, env);
    std::ofstream(run_->Work() / "TOLVANE.INI") << settings;
    run_->Start();
  }

  // The same, and waits until it has keyed the transmitter and played a second.
  void StartKeyed(const std::string& settings, const std::string& clockStart = "2026-12-12T10:39:59.500Z") {
    Start(settings, clockStart);
    ASSERT_TRUE(run_->WaitFor([&] { return Keyed(); })) << run_->Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }

  void TearDown() override { server_.Continue(); }

  bool Keyed() const { return run_->KeyingLog().ends_with(" COM1 RTS on\n"); }
  bool Released() const { return run_->KeyingLog().ends_with(" COM1 RTS off\n"); }

  // A termination signal ends the program, with exit code 0 and PTT released; within the
  // close's own deadline, which ends it whatever a step of the close waits for.
  void ExpectPromptEndOnSignal() {
    run_->Signal(SIGTERM);
    EXPECT_EQ(run_->Exit(), 0) << run_->Stderr();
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

// One transmission, the identification off, its window closing three seconds after the start.
constexpr char kThreeSeconds[] = "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=0\n";
constexpr char kThreeSecondsStart[] = "2026-12-12T10:44:57.000Z";

// The window closes three seconds after the program starts; the identification is off. The
// stream runs dry after the last buffer, and PTT goes off with the last sound: no later than
// the audio the eight buffers hold (2.7 s) and a second after the window's end.
TEST_F(ProgramSoundServerTest, PttIsReleasedWithTheLastSound) {
  StartKeyed(kThreeSeconds, kThreeSecondsStart);
  ASSERT_TRUE(run_->WaitFor([&] { return Released(); })) << run_->KeyingLog();
  const double windowEnd = 3.0;
  EXPECT_LE(LastChangeSeconds(run_->KeyingLog()), windowEnd + 2.73 + 1.0) << run_->KeyingLog();
  ExpectPromptEndOnSignal();
}

// A transmission every 20 minutes, its window open from the start, with the identification.
constexpr char kScheduled[] = "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";

// The stall is given up by the program's own limit, which its notice names; PTT is released
// before the operator is told.
TEST_F(ProgramSoundServerTest, AStoppedServerReleasesPttAtTheStallAndTheProgramEndsOnASignal) {
  StartKeyed(kScheduled);
  server_.Stop();
  ASSERT_TRUE(run_->WaitFor([&] { return Count(run_->Stderr(), "no buffer came back for 12 s") > 0; }))
      << run_->Stderr();
  EXPECT_TRUE(Released()) << run_->KeyingLog();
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

// PTT is released at the failed write, not by the watch over a stall, which would say so.
TEST_F(ProgramSoundServerTest, AKilledServerReleasesPttAndIsToldOnceAsAFailedWrite) {
  StartKeyed(kScheduled);
  server_.Kill();
  ASSERT_TRUE(run_->WaitFor([&] { return Released(); })) << run_->KeyingLog();
  ASSERT_TRUE(run_->WaitFor([&] { return Count(run_->Stderr(), "Error in Out Write!") > 0; })) << run_->Stderr();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const std::string said = run_->Stderr();
  EXPECT_EQ(Count(said, "no buffer came back"), 0u) << said;
  EXPECT_EQ(Count(said, "Error in Out Write!"), 1u) << said;
  EXPECT_EQ(Count(said, "default: Input/output error"), 1u) << said;
  EXPECT_LE(Count(said, "\n"), 3u) << said;
  ExpectPromptEndOnSignal();
}

// What the sink played, read from its recording, against the moments PTT changed, read from
// the keying log as they happen: the recording's length at each change is its place there.
// PTT waits for the output to play and still gets a silent lead-in before the first tone.
TEST_F(ProgramSoundServerTest, PttIsKeyedOnlyOnceTheOutputPlaysWithALeadInBeforeTheFirstTone) {
  server_.Record();
  Start(kThreeSeconds, kThreeSecondsStart);
  const auto samplesNow = [&] {
    return static_cast<std::int64_t>(std::filesystem::file_size(server_.RecordingFile()) / 2);
  };
  std::int64_t keyedAt = -1;
  std::int64_t releasedAt = -1;
  // Looked at every 2 ms: the places are that close to the changes.
  const auto end = Clock::now() + kProgramPatience;
  while (releasedAt < 0 && Clock::now() < end) {
    if (keyedAt < 0 && Keyed()) keyedAt = samplesNow();
    if (keyedAt >= 0 && Released()) releasedAt = samplesNow();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_GE(releasedAt, 0) << run_->KeyingLog() << run_->Stderr();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string bytes = ReadFile(server_.RecordingFile());
  std::int64_t first = -1;
  std::int64_t last = -1;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto sample = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                                  static_cast<std::uint8_t>(bytes[i + 1]) << 8);
    if (std::abs(sample) < 300) continue;
    if (first < 0) first = static_cast<std::int64_t>(i / 2);
    last = static_cast<std::int64_t>(i / 2);
  }
  ASSERT_GE(first, 0) << "nothing was heard";
  const double leadIn = static_cast<double>(first - keyedAt) / 48000;
  const double tail = static_cast<double>(releasedAt - last) / 48000;
  EXPECT_GE(leadIn, 0.25) << "PTT went on too close to the first tone";
  EXPECT_LE(tail, 1.0) << "PTT stayed on after the last tone";
  EXPECT_EQ(run_->Stderr(), "");
}

// The sink takes the stream and plays nothing through two minutes of the window: each attempt
// ends without keying the transmitter and says so once, naming the device.
TEST_F(ProgramSoundServerTest, ASuspendedSinkNeverKeysPttAndIsToldOncePerAttempt) {
  server_.Control({"suspend-sink", "beacon", "1"});
  Start("[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=0\n", "2026-12-12T10:40:50.000Z");
  ASSERT_TRUE(run_->WaitFor([&] { return Count(run_->Stderr(), "default: ") >= 2; })) << run_->Stderr();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(Count(run_->KeyingLog(), "RTS on"), 0u) << run_->KeyingLog();
  EXPECT_EQ(Count(run_->Stderr(), "default: the output opened but does not play\n"), 2u) << run_->Stderr();
  EXPECT_EQ(Count(run_->Stderr(), "\n"), 2u) << run_->Stderr();
}

// The server stops in the last second of the audio, as the end of the transmission waits for
// it: told like any stall, by the program's own limit, and PTT off.
TEST_F(ProgramSoundServerTest, AServerStoppedInTheLastSecondIsToldAndReleasesPtt) {
  Start(kThreeSeconds, kThreeSecondsStart);
  ASSERT_TRUE(run_->WaitFor([&] { return Keyed(); })) << run_->Stderr();
  // The window closes at 3 s of the program's clock (seen within a second) and some 1.4 s of
  // audio are queued then.
  const double keyedSeconds = LastChangeSeconds(run_->KeyingLog());
  std::this_thread::sleep_for(std::chrono::duration<double>(3.0 + 0.5 - keyedSeconds));
  ASSERT_FALSE(Released()) << run_->KeyingLog();
  server_.Stop();
  // Told once the device has been let go, which waits for the stopped server a while.
  const std::string told = "default: no buffer came back for ";
  EXPECT_TRUE(run_->WaitFor([&] { return Count(run_->Stderr(), told) > 0; })) << run_->Stderr();
  EXPECT_TRUE(Released()) << run_->KeyingLog();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(Count(run_->Stderr(), told), 1u) << run_->Stderr();
  ExpectPromptEndOnSignal();
}

// A server without its sink refuses the stream's parameters: the open fails, told with the
// device and ALSA's reason, as no format problem and with no empty line.
TEST_F(ProgramSoundServerTest, AServerWithoutItsSinkIsToldNamingTheDevice) {
  server_.Control({"unload-module", "module-null-sink"});
  Start(kThreeSeconds, kThreeSecondsStart);
  ASSERT_TRUE(run_->WaitFor([&] { return run_->Stderr().ends_with("\n"); })) << run_->Stderr();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string said = run_->Stderr();
  EXPECT_NE(said.find("default: "), std::string::npos) << said;
  EXPECT_EQ(said.find("format"), std::string::npos) << said;
  EXPECT_EQ(said.find("\n\n"), std::string::npos) << said;
  EXPECT_EQ(Count(run_->KeyingLog(), "RTS on"), 0u) << run_->KeyingLog();
}

// A signal while the opening waits for a stopped server ends the program; the opening it cut
// short is no failure of the device.
TEST_F(ProgramSoundServerTest, ASignalDuringAnOpenThatWaitsIsNotToldAsAFailure) {
  server_.Stop();
  Start(kThreeSeconds, kThreeSecondsStart);
  // The first transmission starts about a second after the start, and its opening waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(1700));
  run_->Signal(SIGTERM);
  EXPECT_EQ(run_->Exit(), 0) << run_->Stderr();
  // Nothing names the device; a close that a busy machine stretches past its deadline may say
  // so, which is no notice of the device.
  EXPECT_EQ(run_->Stderr().find("default"), std::string::npos) << run_->Stderr();
}

}  // namespace
