// The ALSA backend against a real sound server (see SoundServer.h), in real time: a stream
// that has run dry, a server that stops answering, one that dies and one that starts late.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "tests/platform/winmm/WaveOutTestSupport.h"
#include "tests/support/SoundServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kRate = 48000;
constexpr int kBuffers = 8;
constexpr int kBufferFrames = kRate / 4;  // 250 ms each: two seconds in all

// A healthy server is given all the time a build under ThreadSanitizer takes to list and open
// its devices on a busy machine (some seconds); a test of a server that does not answer sets
// the limit under test itself.
constexpr auto kHealthyServerLimit = std::chrono::seconds(30);
constexpr auto kLimitUnderTest = std::chrono::seconds(1);
// Only a device that never gets there fails.
constexpr auto kPatience = std::chrono::seconds(60);

double SecondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class SoundServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!SoundServer::Installed()) GTEST_SKIP() << "no PulseAudio";
    DoneLog::Instance().Clear();
    server_.emplace(dir_, Default());
    server_->Apply();
    for (int b = 0; b < kBuffers; ++b) {
      data_[b].assign(kBufferFrames, static_cast<std::int16_t>(1000 + b));
      headers_[b] = WAVEHDR{reinterpret_cast<char*>(data_[b].data()), kBufferFrames * 2, 0, 0, 0, 0, nullptr, 0};
    }
  }

  void TearDown() override {
    if (server_) server_->Continue();
    if (device_) {
      waveOutReset(device_);
      waveOutClose(device_);
    }
  }

  void OpenAndWriteAll() {
    ASSERT_EQ(OpenWithLog(&device_, WAVE_MAPPER, Pcm16(1)), MMSYSERR_NOERROR) << LastErrorMessage();
    for (WAVEHDR& h : headers_) ASSERT_EQ(waveOutPrepareHeader(device_, &h, sizeof h), MMSYSERR_NOERROR);
    for (WAVEHDR& h : headers_) ASSERT_EQ(waveOutWrite(device_, &h, sizeof h), MMSYSERR_NOERROR);
  }

  // Waits until `count` buffers are done; false after `patience`.
  static bool AwaitDone(std::size_t count, Clock::duration patience) {
    const auto end = Clock::now() + patience;
    while (DoneLog::Instance().Count() < count) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
  }

  // Runs `call` against the stopped server under the limit under test; true when it came back
  // while the server was still stopped.
  template <class Call>
  bool ComesBackFromAStoppedServer(Call call) {
    WaveDriver::SetAnswerLimit(kLimitUnderTest);
    return ComesBackByItself(call, [&] { server_->Continue(); });
  }

  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("winmm_server_" + std::to_string(getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  virtual PcmDefault Default() const { return PcmDefault::Server; }

  WaveOutEnvironment env_{"alsa"};
  AnswerLimitScope limit_{kHealthyServerLimit};
  std::optional<SoundServer> server_;
  std::vector<std::int16_t> data_[kBuffers];
  WAVEHDR headers_[kBuffers];
  HWAVEOUT device_ = nullptr;
};

// The server's stream runs dry after the last buffer and then reports a small delay for ever:
// the last buffer still counts as played once it has been heard, and not before: the two
// seconds of audio take two seconds to play however late a busy machine hands them on.
TEST_F(SoundServerTest, TheLastBufferIsDoneOnceItHasPlayed) {
  server_->Start();
  const auto start = Clock::now();
  OpenAndWriteAll();
  ASSERT_TRUE(AwaitDone(kBuffers, kPatience)) << DoneLog::Instance().Count() << " buffers done";
  const double allAudio = static_cast<double>(kBuffers) * kBufferFrames / kRate;
  EXPECT_GE(SecondsSince(start), allAudio - 0.1);
}

// A stopped server holds the driver thread in its write: a reset gives the device up, returns
// every buffer, and the close does not wait for the thread either.
TEST_F(SoundServerTest, AResetOfAStoppedServerComesBackWithEveryBuffer) {
  server_->Start();
  OpenAndWriteAll();
  std::this_thread::sleep_for(milliseconds(500));
  server_->Stop();
  std::this_thread::sleep_for(milliseconds(500));
  EXPECT_TRUE(ComesBackFromAStoppedServer([&] {
    waveOutReset(device_);
    for (WAVEHDR& h : headers_) EXPECT_EQ(waveOutUnprepareHeader(device_, &h, sizeof h), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
  }));
  device_ = nullptr;
  EXPECT_EQ(DoneLog::Instance().Count(), static_cast<std::size_t>(kBuffers));
}

// An open that waits for a stopped server fails, saying so, rather than hold its caller.
TEST_F(SoundServerTest, AnOpenThatTheServerDoesNotAnswerFails) {
  server_->Start();
  server_->Stop();
  MMRESULT result = MMSYSERR_NOERROR;
  std::string reason;
  EXPECT_TRUE(ComesBackFromAStoppedServer([&] {
    result = OpenWithLog(&device_, WAVE_MAPPER, Pcm16(1));
    reason = LastErrorMessage();
  }));
  EXPECT_EQ(result, MMSYSERR_ERROR);
  EXPECT_EQ(reason, "default: no answer within 1 s");
  if (result == MMSYSERR_NOERROR) return;
  device_ = nullptr;
}

// A server that dies fails the stream: every buffer comes back, the next write fails once
// with the system's reason, and ALSA writes nothing to the terminal.
TEST_F(SoundServerTest, AKilledServerFailsTheNextWriteWithItsReason) {
  server_->Start();
  ::testing::internal::CaptureStderr();
  OpenAndWriteAll();
  std::this_thread::sleep_for(milliseconds(500));
  server_->Kill();
  ASSERT_TRUE(AwaitDone(kBuffers, kPatience)) << DoneLog::Instance().Count() << " buffers done";
  EXPECT_EQ(waveOutWrite(device_, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_ERROR);
  EXPECT_EQ(LastErrorMessage(), "default: Input/output error");
  EXPECT_EQ(waveOutReset(device_), MMSYSERR_NOERROR);  // told by the write already
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// The driver thread is held in a write by a stopped server when a reset comes; the server dies
// while the reset waits: the write's failure is not lost, the reset tells it.
TEST_F(SoundServerTest, AServerKilledWhileAResetWaitsIsToldByTheReset) {
  server_->Start();
  OpenAndWriteAll();
  std::this_thread::sleep_for(milliseconds(300));
  server_->Stop();
  std::this_thread::sleep_for(milliseconds(300));
  std::thread killer([&] {
    std::this_thread::sleep_for(milliseconds(500));
    server_->KillStopped();
  });
  const MMRESULT reset = waveOutReset(device_);
  const std::string reason = LastErrorMessage();
  killer.join();
  EXPECT_EQ(reset, MMSYSERR_ERROR);
  EXPECT_EQ(reason, "default: Input/output error");
  EXPECT_EQ(DoneLog::Instance().Count(), static_cast<std::size_t>(kBuffers));
}

class LateSoundServerTest : public SoundServerTest {
 protected:
  PcmDefault Default() const override { return PcmDefault::Stock; }
};

// With the stock configuration "default" is the server only if one answered when ALSA read
// its configuration: after a failed open it is read again, and the server is found.
TEST_F(LateSoundServerTest, AServerStartedAfterAFailedOpenIsUsedAtTheNext) {
  EXPECT_NE(OpenWithLog(&device_, WAVE_MAPPER, Pcm16(1)), MMSYSERR_NOERROR);
  EXPECT_NE(LastErrorMessage(), "") << "the reason ALSA gave";
  device_ = nullptr;
  server_->Start();
  ASSERT_EQ(OpenWithLog(&device_, WAVE_MAPPER, Pcm16(1)), MMSYSERR_NOERROR) << LastErrorMessage();
  for (WAVEHDR& h : headers_) ASSERT_EQ(waveOutPrepareHeader(device_, &h, sizeof h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutWrite(device_, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  EXPECT_TRUE(AwaitDone(1, kPatience));
}

}  // namespace
