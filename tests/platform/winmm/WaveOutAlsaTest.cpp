// The ALSA backend against real ALSA devices that need no sound card (see AlsaTestConfig.h).

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/platform/winmm/AlsaTestConfig.h"
#include "tests/platform/winmm/WaveOutTestSupport.h"

namespace {

// Plays through the waveOut calls into two configured ALSA devices and checks the device list, the
// order of returned buffers, the recorded bytes and the error codes. The fixture picks the ALSA
// backend and writes the configuration before a test body runs. Finished buffers are noted in
// DoneLog, which all tests share, so it is emptied before each one.
class AlsaDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { DoneLog::Instance().Clear(); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Process id and test name keep tests running at the same time out of each other's recording.
  // Declared before alsa_, whose constructor uses it.
  std::filesystem::path dir_ = std::filesystem::temp_directory_path() /
                               ("winmm_alsa_" + std::to_string(getpid()) + "_" +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
  WaveOutEnvironment env_{"alsa"};
  AlsaTestConfig alsa_{dir_};
};

TEST_F(AlsaDeviceTest, ListsTheConfiguredDevicesDefaultFirst) {
  ASSERT_EQ(waveOutGetNumDevs(), 2u);
  WAVEOUTCAPSA caps{};
  ASSERT_EQ(waveOutGetDevCapsA(WAVE_MAPPER, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "default");
  ASSERT_EQ(waveOutGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_STREQ(caps.szPname, "tolvane_null");
  HWAVEOUT device = nullptr;
  // Two devices have the ids 0 and 1, so 2 is the first invalid one.
  EXPECT_EQ(OpenWithLog(&device, 2, Pcm16(1)), MMSYSERR_BADDEVICEID);
}

TEST_F(AlsaDeviceTest, PlaysBuffersInOrderAndReportsThemOnTheDriverThread) {
  constexpr int kBuffers = 8;
  constexpr int kFrames = 5000;
  // Static because 8 buffers of 10000 samples take 160000 bytes, a lot for the stack.
  static std::int16_t data[kBuffers][kFrames * 2];
  WAVEHDR headers[kBuffers];
  std::string expected;
  for (int b = 0; b < kBuffers; ++b) {
    // Every buffer starts at another value, so swapped or lost buffers show in the comparison.
    // Values run from -9999 to 21007 and fit 16 bits.
    for (int i = 0; i < kFrames * 2; ++i) data[b][i] = static_cast<std::int16_t>(b * 3001 - i);
    headers[b] = WAVEHDR{reinterpret_cast<char*>(data[b]), sizeof data[b], 0, 0, 0, 0, nullptr, 0};
    expected.append(reinterpret_cast<const char*>(data[b]), sizeof data[b]);
  }
  HWAVEOUT device = nullptr;
  // The mapper leads to "default", the device that records; two channels match the kFrames * 2
  // samples.
  ASSERT_EQ(OpenWithLog(&device, WAVE_MAPPER, Pcm16(2)), MMSYSERR_NOERROR);
  for (WAVEHDR& h : headers) {
    ASSERT_EQ(waveOutPrepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &h, sizeof h), MMSYSERR_NOERROR);
  }
  while (DoneLog::Instance().Count() < kBuffers) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto records = DoneLog::Instance().Records();
  for (int b = 0; b < kBuffers; ++b) {
    EXPECT_EQ(records[b].header, &headers[b]);
    EXPECT_NE(records[b].thread, std::this_thread::get_id());
    EXPECT_TRUE(headers[b].dwFlags & WHDR_DONE);
  }
  for (WAVEHDR& h : headers) EXPECT_EQ(waveOutUnprepareHeader(device, &h, sizeof h), MMSYSERR_NOERROR);
  ASSERT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
  // Read only after the close, when the device has finished with the file.
  const std::string recorded = ReadFile(alsa_.Record().string());
  // 44 bytes of WAV header precede the samples: 160044 in all.
  ASSERT_EQ(recorded.size(), 44 + expected.size());
  EXPECT_EQ(recorded.substr(44), expected);
}

TEST_F(AlsaDeviceTest, ResetReturnsQueuedBuffers) {
  static std::int16_t data[4][4800];
  WAVEHDR headers[4];
  HWAVEOUT device = nullptr;
  ASSERT_EQ(OpenWithLog(&device, 1, Pcm16(1)), MMSYSERR_NOERROR);
  for (int b = 0; b < 4; ++b) {
    headers[b] = WAVEHDR{reinterpret_cast<char*>(data[b]), sizeof data[b], 0, 0, 0, 0, nullptr, 0};
    ASSERT_EQ(waveOutPrepareHeader(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(device, &headers[b], sizeof(WAVEHDR)), MMSYSERR_NOERROR);
  }
  ASSERT_EQ(waveOutReset(device), MMSYSERR_NOERROR);
  // Checked without waiting: by the time reset returns, all four buffers must be reported, whether
  // played or still queued.
  EXPECT_EQ(DoneLog::Instance().Count(), 4u);
  EXPECT_EQ(waveOutClose(device), MMSYSERR_NOERROR);
}

TEST_F(AlsaDeviceTest, AnUnsupportedFormatIsRefused) {
  HWAVEOUT device = nullptr;
  // Starts from the format the other tests open successfully, so the tag alone causes the refusal.
  WAVEFORMATEX format = Pcm16(1);
  format.wFormatTag = 3;  // floating point
  EXPECT_EQ(OpenWithLog(&device, 0, format), WAVERR_BADFORMAT);
}

}  // namespace
