// A WAV device whose file cannot be written for a while still returns its buffers as the
// clock plays them: the file is a pipe nobody reads until every buffer has come back, so each
// write into it blocks once the pipe is full, as a disk held up by other writers blocks.
// Nothing here depends on how fast the machine runs the threads: the clock runs a thousand
// times real time, so that it has played every buffer long before the deadline, which only
// keeps a device that waits for its file from hanging the test.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/time/Clock.h"
#include "tests/platform/winmm/WaveOutTestSupport.h"

namespace {

constexpr int kBuffers = 8;
constexpr int kFrames = 24000;  // 0.5 s mono; two fill the pipe
constexpr auto kDeadline = std::chrono::seconds(20);

// Reads the pipe to its end on a thread of its own.
class PipeReader {
 public:
  explicit PipeReader(int fd) : fd_(fd) {}
  ~PipeReader() { Finish(); }
  void Start() {
    thread_ = std::thread([this] {
      const int flags = fcntl(fd_, F_GETFL);
      fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
      char chunk[65536];
      for (ssize_t n; (n = read(fd_, chunk, sizeof chunk)) != 0;) {
        if (n > 0) bytes_.append(chunk, static_cast<std::size_t>(n));
      }
    });
  }
  const std::string& Finish() {
    if (thread_.joinable()) thread_.join();
    return bytes_;
  }

 private:
  const int fd_;
  std::thread thread_;
  std::string bytes_;
};

TEST(WavRecorder, BuffersComeBackByTheClockWhileTheFileCannotBeWritten) {
  DoneLog::Instance().Clear();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("wavrecorder_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "held.wav").string();
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  // Open for reading first, so that the device's opening for writing does not wait.
  const int readEnd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(readEnd, 0);
  PipeReader reader(readEnd);

  auto previous = SetCurrentClock(std::make_unique<ScaledClock>(0, 1000.0));
  WaveOutEnvironment env("wav:" + path);
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  std::vector<std::vector<std::int16_t>> data(kBuffers, std::vector<std::int16_t>(kFrames));
  std::vector<WAVEHDR> headers(kBuffers);
  std::string expected;
  for (int b = 0; b < kBuffers; ++b) {
    for (int i = 0; i < kFrames; ++i) data[b][i] = static_cast<std::int16_t>(b * 1000 + i % 1000);
    headers[b] = WAVEHDR{reinterpret_cast<char*>(data[b].data()), kFrames * 2, 0, 0, 0, 0, nullptr, 0};
    ASSERT_EQ(waveOutPrepareHeader(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    expected.append(reinterpret_cast<const char*>(data[b].data()), kFrames * 2);
  }

  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (DoneLog::Instance().Count() < kBuffers && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(DoneLog::Instance().Count(), static_cast<std::size_t>(kBuffers))
      << "buffers waited for the file instead of the clock";

  // The pipe is read from now on: the device lets go once its file holds every buffer.
  reader.Start();
  EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);  // a device that is still waiting gives up
  for (int b = 0; b < kBuffers; ++b) waveOutUnprepareHeader(device, &headers[b], sizeof(WAVEHDR));
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  const std::string& bytes = reader.Finish();
  ASSERT_EQ(bytes.size(), 44 + expected.size());
  EXPECT_TRUE(bytes.substr(44) == expected);
  close(readEnd);
  std::filesystem::remove_all(dir);
  SetCurrentClock(std::move(previous));
}

}  // namespace
