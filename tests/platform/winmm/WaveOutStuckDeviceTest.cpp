// Virtual devices whose file stops taking data or never opens: the caller is never held
// longer than the waveOut functions give a device to answer, and a file that fails is told.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "tests/platform/winmm/WaveOutTestSupport.h"
#include "tests/support/VirtualClockScope.h"

namespace {

class StuckDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DoneLog::Instance().Clear();
    std::filesystem::create_directories(dir_);
    // A recorder whose reader has gone writes into a closed pipe: an error, not the end.
    std::signal(SIGPIPE, SIG_IGN);
  }
  void TearDown() override {
    if (reader_ >= 0) close(reader_);
    std::filesystem::remove_all(dir_);
  }

  std::string Fifo() {
    const std::string path = (dir_ / "fifo.wav").string();
    mkfifo(path.c_str(), 0600);
    return path;
  }

  VirtualClockScope clock_;
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("winmm_stuck_" + std::to_string(getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  int reader_ = -1;
};

// The folder removed while the device plays: nothing lands any more, the stream fails, and the
// next write says so once, with the file and the reason.
TEST_F(StuckDeviceTest, AFileThatLosesItsFolderFailsTheNextWrite) {
  const std::filesystem::path folder = dir_ / "recording";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "out.wav").string();
  WaveOutEnvironment env("wav:" + path);
  std::vector<std::int16_t> data(4800, 7);
  WAVEHDR headers[4];
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  for (WAVEHDR& h : headers) {
    h = WAVEHDR{reinterpret_cast<char*>(data.data()), 9600, 0, 0, 0, 0, nullptr, 0};
    ASSERT_EQ(waveOutPrepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
  }
  for (int b = 0; b < 3; ++b) ASSERT_EQ(waveOutWrite(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  clock_->Advance(100);
  std::filesystem::remove_all(folder);
  clock_->Advance(200);
  EXPECT_EQ(DoneLog::Instance().Count(), 3u);
  EXPECT_EQ(waveOutWrite(device, &headers[3], sizeof(WAVEHDR)), MMSYSERR_ERROR);
  EXPECT_EQ(LastErrorMessage(), path + ": No such file or directory");
  EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);  // told once, by the write
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// A FIFO nobody reads never finishes opening: the open fails, saying so, and the file is let
// go once a reader comes.
TEST_F(StuckDeviceTest, AnOpenThatNeverComesBackFails) {
  const std::string path = Fifo();
  WaveOutEnvironment env("wav:" + path);
  HWAVEOUT device = nullptr;
  MMRESULT result = MMSYSERR_NOERROR;
  std::string reason;
  const auto comeReader = [&] { reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK); };
  EXPECT_TRUE(ComesBackByItself(
      [&] {
        result = OpenWithLog(&device, 0, Pcm16(1));
        reason = LastErrorMessage();
      },
      comeReader));
  EXPECT_EQ(result, MMSYSERR_ERROR);
  EXPECT_EQ(reason, path + ": no answer within 2 s");
  EXPECT_EQ(device, nullptr);
  if (reader_ < 0) comeReader();
}

// A reader that takes nothing: the recorder's backlog fills, the driver thread waits for the
// disk for good, and the clock, a reset and the close all go on without it.
TEST_F(StuckDeviceTest, ARecorderWhoseFileStopsIsGivenUp) {
  const std::string path = Fifo();
  reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader_, 0);
  WaveOutEnvironment env("wav:" + path);
  constexpr int kBuffers = 10;
  constexpr DWORD kBytes = 4 << 20;  // ten of them are more than the recorder keeps waiting
  std::vector<char> data(kBytes, 1);
  WAVEHDR headers[kBuffers];
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  for (WAVEHDR& h : headers) {
    h = WAVEHDR{data.data(), kBytes, 0, 0, 0, 0, nullptr, 0};
    ASSERT_EQ(waveOutPrepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &h, sizeof h), MMSYSERR_NOERROR);
  }
  // The file takes data again once the test has seen the device given up: the driver thread
  // then finishes on its own and lets the file go.
  std::thread drain;
  const auto takeData = [&] {
    drain = std::thread([fd = reader_] {
      const int flags = fcntl(fd, F_GETFL);
      fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
      char chunk[65536];
      while (read(fd, chunk, sizeof chunk) > 0) {
      }
    });
  };
  EXPECT_TRUE(ComesBackByItself(
      [&] {
        clock_->Advance(kBuffers * (kBytes / 96));  // every buffer's end
        EXPECT_LT(DoneLog::Instance().Count(), static_cast<std::size_t>(kBuffers));
        EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
        EXPECT_EQ(DoneLog::Instance().Count(), static_cast<std::size_t>(kBuffers));
        for (WAVEHDR& h : headers) EXPECT_EQ(waveOutUnprepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
        EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
      },
      takeData));
  if (!drain.joinable()) takeData();
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  MMRESULT reopened = MMSYSERR_ALLOCATED;
  while (reopened == MMSYSERR_ALLOCATED && std::chrono::steady_clock::now() < patience) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    reopened = OpenWithLog(&device, 0, Pcm16(1));
  }
  ASSERT_EQ(reopened, MMSYSERR_NOERROR) << LastErrorMessage();
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // The reader sees the end of the file once the device has let it go; its descriptor is
  // closed only after the thread that reads it has ended.
  drain.join();
  close(reader_);
  reader_ = -1;
}

}  // namespace
