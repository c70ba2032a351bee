// The virtual devices: device lists, the waveOut* return codes and header flags, pacing by
// the platform clock, the WAV file they write, and the faults tests can ask for.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <numeric>
#include <stdexcept>
#include <thread>

#include "platform/rtl/core/WinError.h"
#include "tests/platform/winmm/WaveOutTestSupport.h"
#include "tests/support/VirtualClockScope.h"

namespace {

// Drives the waveOut functions against null and WAV-file devices that each test selects through
// environment variables, and checks return codes, header flags, callbacks and the bytes on disk.
// Most tests queue fixture buffers, step a virtual clock by exact milliseconds, then compare the
// process-wide DoneLog with what should have finished by that moment. Files are compared with an
// expected image put together from WavHeader, Bytes and stretches of zero samples. The environment
// has to be set before a device is opened, and a queued buffer has to finish or be reset before
// the close succeeds. The last test swaps in a clock that runs by itself.
constexpr int kFrames = 4800;  // 100 ms at 48000 Hz

// Buffers of 100 ms mono, each sample holding its buffer's number and position.
class VirtualDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is one object for the whole process, so records of an earlier test would spoil the
    // counts.
    DoneLog::Instance().Clear();
    // Process id and test name keep the folders of tests running side by side apart.
    dir_ = std::filesystem::temp_directory_path() /
           ("winmm_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    for (int b = 0; b < 8; ++b) {
      // Buffer b holds values from b * 1000 to b * 1000 + 999, so sample 1500 of buffer 2 is 2500.
      // No two buffers share a value, which makes a swapped or repeated buffer show in the file;
      // the largest, 7999, fits 16 bits.
      for (int i = 0; i < kFrames; ++i) data_[b][i] = static_cast<std::int16_t>(b * 1000 + i % 1000);
      // The length is in bytes: 4800 samples of two bytes are 9600. The flags start at 0, so a
      // header counts as unprepared until a test prepares it.
      headers_[b] = WAVEHDR{reinterpret_cast<char*>(data_[b]), kFrames * 2, 0, 0, 0, 0, nullptr, 0};
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  void PrepareAll(HWAVEOUT device) {
    // ASSERT_EQ returns from the function it stands in, so this helper has to be void, and a
    // failure here ends the helper but not the test that called it.
    for (WAVEHDR& h : headers_) ASSERT_EQ(waveOutPrepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
  }

  // The sample data a file should hold when these buffers were played in this order; {0, 5} gives
  // 19200 bytes.
  std::string Bytes(std::initializer_list<int> buffers) const {
    std::string bytes;
    for (int b : buffers) bytes.append(reinterpret_cast<const char*>(data_[b]), kFrames * 2);
    return bytes;
  }

  VirtualClockScope clock_;
  std::filesystem::path dir_;
  std::int16_t data_[8][kFrames];
  WAVEHDR headers_[8];
};

// Builds the 44 bytes that should stand before the samples, independently of the code that writes
// the file.
std::string WavHeader(WORD channels, std::uint32_t dataBytes) {
  const WAVEFORMATEX f = Pcm16(channels);
  std::string h = "RIFF";
  // Appends the low n bytes of v, lowest first, whatever the byte order of the machine: 48000 is
  // 0xBB80 and becomes 80 BB 00 00.
  auto put = [&](std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h.push_back(static_cast<char>(v >> (8 * i)));
  };
  // The RIFF size leaves out its own eight leading bytes: 44 - 8 = 36, plus the samples.
  put(36 + dataBytes, 4);
  h += "WAVEfmt ";
  // Length of the format fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16.
  put(16, 4);
  put(f.wFormatTag, 2);
  put(f.nChannels, 2);
  put(f.nSamplesPerSec, 4);
  put(f.nAvgBytesPerSec, 4);
  put(f.nBlockAlign, 2);
  put(f.wBitsPerSample, 2);
  h += "data";
  put(dataBytes, 4);
  return h;
}

TEST(WaveOutDevices, ComeFromTheEnvironment) {
  struct Case {
    const char* setting;
    UINT devices;
    const char* firstName;
  };
  // The last three settings, a count that is no number, an empty file list and an unknown kind,
  // must yield no device at all rather than a default one.
  const Case cases[] = {
      {"wav:/tmp/a.wav,/tmp/b.wav,/tmp/c.wav", 3, "WAV file /tmp/a.wav"},
      {"null", 1, "Null device 0"},
      {"null:3", 3, "Null device 0"},
      {"null:x", 0, ""},
      {"wav:", 0, ""},
      {"pulse", 0, ""},
  };
  for (const Case& c : cases) {
    // Set anew in each round, so the device list has to follow the current setting and not the one
    // seen first.
    WaveOutEnvironment env(c.setting);
    EXPECT_EQ(waveOutGetNumDevs(), c.devices) << c.setting;
    WAVEOUTCAPSA caps{};
    if (c.devices > 0) {
      // WAVE_MAPPER stands for the first device here, hence the comparison with firstName.
      ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
      EXPECT_STREQ(caps.szPname, c.firstName);
      // Ids run from 0 to devices - 1, so the count itself is the first id out of range.
      EXPECT_EQ(waveOutGetDevCapsA(c.devices, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
    }
  }
}

TEST(WaveOutDevices, LongNamesAreCutTo31Characters) {
  WaveOutEnvironment env("wav:/a/very/long/folder/name/for/the/recording.wav");
  WAVEOUTCAPSA caps{};
  ASSERT_EQ(waveOutGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  // The literal has 33 characters; the cut leaves "WAV file /a/very/long/folder/na", and the
  // terminating zero fills the 32nd place of szPname.
  EXPECT_EQ(std::string(caps.szPname), std::string("WAV file /a/very/long/folder/name").substr(0, 31));
}

TEST_F(VirtualDeviceTest, OpenRefusesBadIdsFormatsAndFlags) {
  WaveOutEnvironment env("null:2");
  HWAVEOUT device = nullptr;
  WAVEFORMATEX format = Pcm16(1);
  EXPECT_EQ(OpenWithLog(&device, 2, format), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(device, nullptr);
  // Mono 16-bit frames take two bytes, so a block size of 4 contradicts the other fields.
  format.nBlockAlign = 4;
  EXPECT_EQ(OpenWithLog(&device, 0, format), WAVERR_BADFORMAT);
  // From here the fields agree with each other again: it is the channel count, and below it the
  // rate, that is refused.
  format = Pcm16(3);
  EXPECT_EQ(OpenWithLog(&device, 0, format), WAVERR_BADFORMAT);
  format = Pcm16(1, 384000);
  EXPECT_EQ(OpenWithLog(&device, 0, format), WAVERR_BADFORMAT);
  // A good format again, so that the flags are the only thing wrong with the next open.
  format = Pcm16(1);
  EXPECT_EQ(waveOutOpen(&device, 0, &format, 0, 0, 0x12345), MMSYSERR_INVALFLAG);
  ASSERT_EQ(OpenWithLog(&device, 1, format), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // The first close ended the handle; a second one must be refused like any unknown handle.
  EXPECT_EQ(waveOutClose(device), MMSYSERR_INVALHANDLE);
}

// The operator learns which file and why; once it can be created the device opens, and the
// error of the failed opening is gone.
TEST_F(VirtualDeviceTest, AWavFileThatCannotBeCreatedLeavesItsPathAndReason) {
  const std::string path = Path("missing/one.wav");
  WaveOutEnvironment env("wav:" + path);
  HWAVEOUT device = nullptr;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_ERROR);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");  // the caller tells it, once
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LastErrorMessage(), path + ": No such file or directory");

  // The setting stays the same; only the folder is new, so the second open has to try the path
  // again.
  std::filesystem::create_directory(Path("missing"));
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(VirtualDeviceTest, AWavFileInUseCannotBeOpenedTwice) {
  WaveOutEnvironment env("wav:" + Path("one.wav"));
  HWAVEOUT first = nullptr, second = nullptr;
  ASSERT_EQ(OpenWithLog(&first, WAVE_MAPPER, Pcm16(1)), MMSYSERR_NOERROR);
  // The mapper opened device 0, so asking for id 0 meets the same file. Closing the first handle
  // frees it for the open below.
  EXPECT_EQ(OpenWithLog(&second, 0, Pcm16(1)), MMSYSERR_ALLOCATED);
  EXPECT_EQ(waveOutClose(first), MMSYSERR_NOERROR);
  ASSERT_EQ(OpenWithLog(&second, 0, Pcm16(1)), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutClose(second), MMSYSERR_NOERROR);
}

TEST_F(VirtualDeviceTest, BuffersCompleteWhenTheClockHasPlayedThemInOrderOnTheDriverThread) {
  WaveOutEnvironment env("wav:" + Path("out.wav"));
  HWAVEOUT device = nullptr;
  // 77 is the caller's instance value, which each callback must hand back.
  ASSERT_EQ(OpenWithLog(&device, WAVE_MAPPER, Pcm16(1), 77), MMSYSERR_NOERROR);
  PrepareAll(device);
  for (int b = 0; b < 3; ++b) ASSERT_EQ(waveOutWrite(device, &headers_[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // The clock has not moved, so nothing can have finished. Close, unprepare and a second write are
  // all refused while the header is queued.
  EXPECT_EQ(headers_[0].dwFlags, WHDR_PREPARED | WHDR_INQUEUE);
  EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutUnprepareHeader(device, &headers_[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutWrite(device, &headers_[0], sizeof(WAVEHDR)), WAVERR_STILLPLAYING);

  // The first buffer lasts 4800 / 48000 s = 100 ms: one millisecond earlier it must not be
  // reported.
  clock_->Advance(99);
  EXPECT_EQ(DoneLog::Instance().Count(), 0u);
  clock_->Advance(1);
  EXPECT_EQ(DoneLog::Instance().Count(), 1u);
  EXPECT_EQ(headers_[0].dwFlags, WHDR_PREPARED | WHDR_DONE);
  // The other two buffers end at 200 and 300 ms.
  clock_->Advance(200);
  const auto records = DoneLog::Instance().Records();
  ASSERT_EQ(records.size(), 3u);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(records[b].header, &headers_[b]);
    EXPECT_NE(records[b].thread, std::this_thread::get_id());
    EXPECT_EQ(records[b].thread, records[0].thread);
    EXPECT_EQ(records[b].instance, 77u);
  }
  for (WAVEHDR& h : headers_) EXPECT_EQ(waveOutUnprepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
  // Unpreparing clears WHDR_PREPARED but leaves WHDR_DONE standing.
  EXPECT_EQ(headers_[0].dwFlags, WHDR_DONE);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  EXPECT_EQ(ReadFile(Path("out.wav")), WavHeader(1, 3 * kFrames * 2) + Bytes({0, 1, 2}));
}

TEST_F(VirtualDeviceTest, TheSilenceOfARunDryDeviceIsInTheFile) {
  WaveOutEnvironment env("wav:" + Path("out.wav"));
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  PrepareAll(device);
  clock_->Advance(30);  // an idle device before its first buffer plays nothing
  ASSERT_EQ(waveOutWrite(device, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // Written at 30 ms, the buffer ends at 130; the clock now stands at 180, so the device has been
  // dry for 50 ms. The next buffer starts at 180 and ends at 280.
  clock_->Advance(150);
  ASSERT_EQ(waveOutWrite(device, &headers_[1], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  clock_->Advance(99);
  EXPECT_EQ(DoneLog::Instance().Count(), 1u);
  clock_->Advance(1);
  EXPECT_EQ(DoneLog::Instance().Count(), 2u);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // 50 ms at 48 frames per millisecond and two bytes per frame: 4800 zero bytes.
  const std::string silence(50 * 48 * 2, '\0');
  EXPECT_EQ(ReadFile(Path("out.wav")), WavHeader(1, 2 * kFrames * 2 + silence.size()) + Bytes({0}) + silence + Bytes({1}));
}

// A program killed in the middle of a transmission never closes the device: the file must be
// a whole WAV file, its sizes saying what it holds, at every moment and not only at the close.
TEST_F(VirtualDeviceTest, TheFileIsAWholeWavFileWhileTheDeviceIsStillOpen) {
  WaveOutEnvironment env("wav:" + Path("out.wav"));
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  PrepareAll(device);
  // The header is there from the open on, with a data size of 0.
  EXPECT_EQ(ReadFile(Path("out.wav")), WavHeader(1, 0));
  for (int b = 0; b < 3; ++b) ASSERT_EQ(waveOutWrite(device, &headers_[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  clock_->Advance(200);
  // The third buffer is queued but has not played, so neither the samples nor the sizes may
  // include it yet.
  EXPECT_EQ(ReadFile(Path("out.wav")), WavHeader(1, 2 * kFrames * 2) + Bytes({0, 1}));
  clock_->Advance(150);  // runs dry for 50 ms
  ASSERT_EQ(waveOutWrite(device, &headers_[3], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  clock_->Advance(100);
  const std::string silence(50 * 48 * 2, '\0');
  // Four buffers of 9600 bytes and 4800 of silence: a data size of 43200. The close below must
  // leave the file as it is.
  const std::string whole = WavHeader(1, 4 * kFrames * 2 + silence.size()) + Bytes({0, 1, 2}) + silence + Bytes({3});
  EXPECT_EQ(ReadFile(Path("out.wav")), whole);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  EXPECT_EQ(ReadFile(Path("out.wav")), whole);
}

TEST_F(VirtualDeviceTest, StereoFramesPaceAtTheirOwnSize) {
  WaveOutEnvironment env("null");
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(2)), MMSYSERR_NOERROR);
  PrepareAll(device);
  ASSERT_EQ(waveOutWrite(device, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);  // 2400 frames
  // 9600 bytes at four bytes per frame are 2400 frames, or 50 ms; pacing by the mono size would
  // take 100.
  clock_->Advance(49);
  EXPECT_EQ(DoneLog::Instance().Count(), 0u);
  clock_->Advance(1);
  EXPECT_EQ(DoneLog::Instance().Count(), 1u);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(VirtualDeviceTest, ResetReturnsEveryQueuedBufferBeforeItReturns) {
  WaveOutEnvironment env("wav:" + Path("out.wav"));
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  PrepareAll(device);
  for (int b = 0; b < 4; ++b) ASSERT_EQ(waveOutWrite(device, &headers_[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  clock_->Advance(100);
  ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  // Buffer 0 finished by the clock; the reset alone returns the other three, with no step of the
  // clock in between.
  EXPECT_EQ(DoneLog::Instance().Count(), 4u);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(headers_[b].dwFlags, WHDR_PREPARED | WHDR_DONE);
  // Time after a reset brings no second callback, and it adds no silence to the file either, as
  // the comparison at the end shows.
  clock_->Advance(1000);
  EXPECT_EQ(DoneLog::Instance().Count(), 4u);
  // Playing starts again from the next write.
  ASSERT_EQ(waveOutWrite(device, &headers_[5], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  clock_->Advance(100);
  EXPECT_EQ(DoneLog::Instance().Count(), 5u);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // Buffers 1 to 3 were returned unplayed, so they are missing from the file.
  EXPECT_EQ(ReadFile(Path("out.wav")), WavHeader(1, 2 * kFrames * 2) + Bytes({0, 5}));
}

TEST_F(VirtualDeviceTest, HeadersMustBePreparedAndHandlesValid) {
  WaveOutEnvironment env("null");
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  EXPECT_EQ(waveOutWrite(device, &headers_[0], sizeof(WAVEHDR)), WAVERR_UNPREPARED);
  EXPECT_EQ(waveOutPrepareHeader(device, nullptr, sizeof(WAVEHDR)), MMSYSERR_INVALPARAM);
  // A size smaller than WAVEHDR is refused.
  EXPECT_EQ(waveOutPrepareHeader(device, &headers_[0], 4), MMSYSERR_INVALPARAM);
  // Points at real memory that no open ever returned as a device.
  auto* stranger = reinterpret_cast<HWAVEOUT>(&headers_[1]);
  EXPECT_EQ(waveOutPrepareHeader(stranger, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutWrite(stranger, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutReset(stranger), MMSYSERR_INVALHANDLE);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(VirtualDeviceTest, FaultsMakeTheChosenCallFail) {
  struct Case {
    const char* faults;
    // Expected results of the open, the third prepare and the second write; 0 means success.
    MMRESULT open, prepare3, write2;
  };
  // A fault reads call=code, with @n choosing the nth call: "write=5@2" lets the first write
  // through and fails the second with 5, MMSYSERR_INVALHANDLE.
  const Case cases[] = {
      {"open=4", MMSYSERR_ALLOCATED, 0, 0},
      {"prepare=11@3", 0, MMSYSERR_INVALPARAM, 0},
      {"write=5@2", 0, 0, MMSYSERR_INVALHANDLE},
      {"open=7,write=1", MMSYSERR_NOMEM, 0, 0},
  };
  for (const Case& c : cases) {
    WaveOutEnvironment env("null", c.faults);
    HWAVEOUT device = nullptr;
    ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), c.open) << c.faults;
    if (c.open != 0) continue;
    EXPECT_EQ(waveOutPrepareHeader(device, &headers_[0], sizeof(WAVEHDR)), 0u);
    EXPECT_EQ(waveOutPrepareHeader(device, &headers_[1], sizeof(WAVEHDR)), 0u);
    EXPECT_EQ(waveOutPrepareHeader(device, &headers_[2], sizeof(WAVEHDR)), c.prepare3) << c.faults;
    EXPECT_EQ(waveOutWrite(device, &headers_[0], sizeof(WAVEHDR)), 0u);
    EXPECT_EQ(waveOutWrite(device, &headers_[1], sizeof(WAVEHDR)), c.write2) << c.faults;
    // A write that failed must not leave its header marked as queued.
    EXPECT_EQ(headers_[1].dwFlags & WHDR_INQUEUE, c.write2 == 0 ? WHDR_INQUEUE : 0u);
    // Long enough for both buffers, 200 ms at most, so that the close is not refused.
    clock_->Advance(1000);
    ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    // The headers were never unprepared; clearing the flags lets the next case start afresh with
    // its own device.
    for (WAVEHDR& h : headers_) h.dwFlags = 0;
  }
  for (const char* malformed : {"prepare=x", "write=0", "open=4@2", "stall=1"}) {
    WaveOutEnvironment env("null", malformed);
    ::testing::internal::CaptureStderr();
    // "null" alone would give one device; a malformed fault setting leaves none, and the message
    // quotes it.
    EXPECT_EQ(waveOutGetNumDevs(), 0u) << malformed;
    const std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find(std::string("PLATFORM_WAVEOUT_FAULTS=\"") + malformed + "\""), std::string::npos) << message;
  }
}

TEST_F(VirtualDeviceTest, AStalledDeviceNeverPlaysUntilReset) {
  WaveOutEnvironment env("null", "stall");
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
  PrepareAll(device);
  ASSERT_EQ(waveOutWrite(device, &headers_[0], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // Six hundred times the buffer's length, and still no callback: only the reset returns it.
  clock_->Advance(60000);
  EXPECT_EQ(DoneLog::Instance().Count(), 0u);
  EXPECT_EQ(waveOutClose(device), WAVERR_STILLPLAYING);
  ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  EXPECT_EQ(DoneLog::Instance().Count(), 1u);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// A completion callback that raises on the driver thread fails the stream as its device would:
// the program lives, every written header comes back, and the next write tells the device and
// the reason.
void RaisingCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR param2) {
  // Logged before the throw, so that the test can count the buffer whose callback failed.
  DoneLog::Callback(device, message, instance, param1, param2);
  if (message == WOM_DONE) throw std::runtime_error("the callback failed");
}

TEST_F(VirtualDeviceTest, ACallbackThatRaisesFailsTheStream) {
  WaveOutEnvironment env("null");
  // The clock's step waits for the driver thread to hand the buffer out, however slowly a busy
  // machine runs it.
  AnswerLimitScope limit(std::chrono::minutes(1));
  HWAVEOUT device = nullptr;
  const WAVEFORMATEX format = Pcm16(1);
  ASSERT_EQ(waveOutOpen(&device, 0, &format, reinterpret_cast<DWORD_PTR>(&RaisingCallback), 0, CALLBACK_FUNCTION),
            MMSYSERR_NOERROR);
  PrepareAll(device);
  for (int b = 0; b < 3; ++b) ASSERT_EQ(waveOutWrite(device, &headers_[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  // The first buffer ends here and its callback raises; two more are still queued.
  clock_->Advance(100);
  EXPECT_EQ(waveOutWrite(device, &headers_[3], sizeof(WAVEHDR)), MMSYSERR_ERROR);
  EXPECT_EQ(LastErrorMessage(), "Null device 0: the callback failed");
  // The write above has told the failure already, so the reset reports success.
  EXPECT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  const auto records = DoneLog::Instance().Records();
  ASSERT_EQ(records.size(), 3u);
  for (int b = 0; b < 3; ++b) {
    EXPECT_EQ(records[b].header, &headers_[b]);
    EXPECT_EQ(headers_[b].dwFlags, WHDR_PREPARED | WHDR_DONE);
  }
  // Only the first record is tied to the driver thread; the test leaves open which thread returns
  // the others.
  EXPECT_NE(records[0].thread, std::this_thread::get_id());
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

// A clock that runs by itself (here 100 times real time): the driver thread paces itself.
TEST(WaveOutScaledClock, BuffersCompleteInOrderAsTheClockRuns) {
  // The clock is shared by the whole process, so the previous one is kept and put back at the end.
  auto previous = SetCurrentClock(std::make_unique<ScaledClock>(0, 100.0));
  const auto dir = std::filesystem::temp_directory_path() / ("winmm_scaled_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "out.wav").string();
  DoneLog::Instance().Clear();
  {
    WaveOutEnvironment env("wav:" + path);
    static std::int16_t data[6][kFrames];
    WAVEHDR headers[6];
    for (int b = 0; b < 6; ++b) {
      // Neighbouring buffers differ by 7 at each position, so a wrong order shows in the file; the
      // largest value, 35 + 4799 = 4834, fits 16 bits.
      std::iota(data[b], data[b] + kFrames, static_cast<std::int16_t>(b * 7));
      headers[b] = WAVEHDR{reinterpret_cast<char*>(data[b]), kFrames * 2, 0, 0, 0, 0, nullptr, 0};
    }
    HWAVEOUT device = nullptr;
    ASSERT_EQ(OpenWithLog(&device, 0, Pcm16(1)), MMSYSERR_NOERROR);
    // Read before the first write, so that the span covers all six buffers.
    const std::int64_t start = CurrentClock().TickMs();
    for (WAVEHDR& h : headers) {
      ASSERT_EQ(waveOutPrepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
      ASSERT_EQ(waveOutWrite(device, &h, sizeof h), MMSYSERR_NOERROR);
    }
    while (DoneLog::Instance().Count() < 6) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Six buffers of 100 ms cannot end sooner. There is no upper bound, as the threads may wake
    // late.
    EXPECT_GE(CurrentClock().TickMs() - start, 600);
    const auto records = DoneLog::Instance().Records();
    for (int b = 0; b < 6; ++b) EXPECT_EQ(records[b].header, &headers[b]);
    ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
    std::string expected;
    for (auto& d : data) expected.append(reinterpret_cast<const char*>(d), sizeof d);
    // Skips the 44 header bytes and compares the samples alone.
    EXPECT_EQ(ReadFile(path).substr(44), expected);
  }
  std::filesystem::remove_all(dir);
  SetCurrentClock(std::move(previous));
}

}  // namespace
