// The WAV device under a clock that runs by itself while one of its threads is held up, as
// a busy machine holds threads up: the file's writes (a disk busy with other writers), or the
// driver thread that reports buffers done. The clock runs a thousand times real time, and a
// test waits for the clock, never for a span of real time; a deadline only keeps a device
// that waits for the wrong thing from hanging the test.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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

// The samples of a recording split at its buffers: the silence before each of `buffers`, in
// order, and false when the recording holds anything else. A machine slower than the clock
// lets the device run dry between writes, so silence may come before any buffer.
bool SplitRecording(const std::string& bytes, const std::vector<std::string>& buffers,
                    std::vector<std::size_t>& silences) {
  std::size_t at = 0;
  silences.clear();
  for (const std::string& buffer : buffers) {
    const std::size_t start = at;
    while (at + 1 < bytes.size() && bytes[at] == 0 && bytes[at + 1] == 0) at += 2;
    silences.push_back((at - start) / 2);
    if (bytes.compare(at, buffer.size(), buffer) != 0) return false;
    at += buffer.size();
  }
  return at == bytes.size();
}

std::string SampleBytes(const std::vector<std::int16_t>& samples) {
  return std::string(reinterpret_cast<const char*>(samples.data()), samples.size() * 2);
}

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

// The file is a pipe nobody reads until every buffer has come back, so each write into it
// blocks once the pipe is full.
TEST(WaveOutLateThreads, BuffersComeBackByTheClockWhileTheFileCannotBeWritten) {
  DoneLog::Instance().Clear();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("waveoutheldfile_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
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
  std::vector<std::string> expected;
  for (int b = 0; b < kBuffers; ++b) {
    for (int i = 0; i < kFrames; ++i) data[b][i] = static_cast<std::int16_t>(b * 1000 + i % 1000 + 1);
    headers[b] = WAVEHDR{reinterpret_cast<char*>(data[b].data()), kFrames * 2, 0, 0, 0, 0, nullptr, 0};
    ASSERT_EQ(waveOutPrepareHeader(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    expected.push_back(SampleBytes(data[b]));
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
  std::vector<std::size_t> silences;
  ASSERT_GE(bytes.size(), 44u);
  EXPECT_TRUE(SplitRecording(bytes.substr(44), expected, silences));
  close(readEnd);
  std::filesystem::remove_all(dir);
  SetCurrentClock(std::move(previous));
}

constexpr int kShortFrames = 4800;  // 100 ms
constexpr std::int64_t kLateMs = 1000;

// Holds the driver thread in the report of the first buffer until released.
struct HeldReport {
  static void Callback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR) {
    if (message != WOM_DONE) return;
    auto* self = reinterpret_cast<HeldReport*>(instance);
    if (self->reports++ == 0) {
      self->holding = true;
      while (!self->released) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
  }
  std::atomic<int> reports{0};
  std::atomic<bool> holding{false};
  std::atomic<bool> released{false};
};

// Two buffers play while the driver thread is held in the report of the first; a third is
// written a second after both have ended. The device had run dry: the third plays from its
// writing, after a second of silence, and not right after the second, in the past.
TEST(WaveOutLateThreads, ABufferWrittenWhileReportsAreLateFollowsTheSilence) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("waveoutlatereport_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "out.wav").string();
  auto previous = SetCurrentClock(std::make_unique<ScaledClock>(0, 1000.0));
  {
    WaveOutEnvironment env("wav:" + path);
    HeldReport held;
    const WAVEFORMATEX format = Pcm16(1);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(&HeldReport::Callback),
                          reinterpret_cast<DWORD_PTR>(&held), CALLBACK_FUNCTION),
              MMSYSERR_NOERROR);
    std::vector<std::int16_t> data[3];
    WAVEHDR headers[3];
    for (int b = 0; b < 3; ++b) {
      data[b].assign(kShortFrames, static_cast<std::int16_t>(b + 1));
      headers[b] = WAVEHDR{reinterpret_cast<char*>(data[b].data()), kShortFrames * 2, 0, 0, 0, 0, nullptr, 0};
      ASSERT_EQ(waveOutPrepareHeader(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    for (int b = 0; b < 2; ++b) ASSERT_EQ(waveOutWrite(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    // The second buffer has played by then, whenever the first began: playing began at the
    // first write, which the clock may have passed by some milliseconds before it was read.
    const std::int64_t secondPlayed = CurrentClock().TickMs() + 200 + 1;
    const auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!held.holding && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(held.holding);
    while (CurrentClock().TickMs() < secondPlayed + kLateMs) std::this_thread::sleep_for(std::chrono::microseconds(100));
    ASSERT_EQ(waveOutWrite(device, &headers[2], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    held.released = true;
    while (held.reports < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(held.reports, 3);
    EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
    for (WAVEHDR& h : headers) waveOutUnprepareHeader(device, &h, sizeof(WAVEHDR));
    ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  }
  SetCurrentClock(std::move(previous));
  // The three buffers, and at least the second of silence before the third.
  const std::string bytes = ReadFile(path).substr(44);
  std::filesystem::remove_all(dir);
  std::vector<std::string> buffers;
  for (std::int16_t value : {1, 2, 3}) buffers.push_back(SampleBytes(std::vector<std::int16_t>(kShortFrames, value)));
  std::vector<std::size_t> silences;
  ASSERT_TRUE(SplitRecording(bytes, buffers, silences));
  EXPECT_GE(silences[2], static_cast<std::size_t>(kLateMs * 48));
}

}  // namespace
