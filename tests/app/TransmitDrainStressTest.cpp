// Thousands of short transmissions on the test's virtual clock, each ended by Stop and its
// identification, with the window kept from working for spans longer than the eight queued
// buffers last, so that the device runs dry again and again, at every moment of a
// transmission, the drain included. Every time, PTT must go off within a second of the
// moment the last buffer has played, or of the window working again if it was kept from it
// then (nobody can release PTT while the window cannot work): the WAV file of the
// transmission, which plays from the tick that opened it, says when the last buffer had played,
// the keying log when PTT went on and off. The test steps the clock itself in steps of
// random length, so that refills, completions and the window's ticks fall together in every
// order, the same in every run.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/app/WaveOutFixture.h"

namespace {

constexpr int kTransmissions = 2000;
constexpr std::int64_t kReleaseLimitMs = 1000;
constexpr std::int64_t kTickMs = 100;  // the window's timer
constexpr std::int64_t kLongestStepMs = 150;
// Longer than the whole ring plays: a span that begins while tones play ends in silence.
constexpr std::int64_t kShortestStarveMs = kRingMs + 1;
constexpr std::int64_t kLongestStarveMs = kRingMs + 1500;
constexpr std::int64_t kLongestTonesMs = 2000;

struct Keying {
  std::int64_t onMs;
  std::int64_t offMs;
};

class DrainStressTest : public WaveOutTest {
 protected:
  // The keying log's on and off times from the byte `from` on; `from` moves past what was read.
  std::vector<Keying> KeyingSince(std::size_t& from) const {
    std::ifstream in(dir_ / "serial.log");
    in.seekg(static_cast<std::streamoff>(from));
    std::vector<std::int64_t> times;
    for (std::string text; std::getline(in, text);) {
      from += text.size() + 1;
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
      EXPECT_EQ(std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &y, &mo, &d, &h, &mi, &s, &ms), 7) << text;
      const std::chrono::sys_days day{std::chrono::year(y) / mo / d};
      times.push_back(day.time_since_epoch().count() * 86'400'000LL + ((h * 60LL + mi) * 60 + s) * 1000 + ms);
    }
    std::vector<Keying> keyings;
    for (std::size_t i = 0; i + 1 < times.size(); i += 2) keyings.push_back({times[i], times[i + 1]});
    return keyings;
  }

  // How long the WAV file of the last transmission plays, in milliseconds.
  std::int64_t PlayedMs() const {
    return static_cast<std::int64_t>(std::filesystem::file_size(Wav()) - 44) / 2 * 1000 / kWaveSampleRate;
  }
};

TEST_F(DrainStressTest, PttGoesOffWithinASecondOfTheLastBufferEveryTime) {
  TRxForm* form = CreateAndActivate();
  form->Timer1->SetEnabled(false);  // its ticks come from the loop below, which can withhold them
  Tty_Params.UseCwId = 1;
  Tty_Params.BeaconText = "E";
  SetPttConfig(1, 1, 2, 0, 0);  // PTT on RTS of COM1
  std::mt19937 random(70);
  auto uniform = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  std::size_t logOffset = 0;
  std::int64_t nextTick = clock_->TickMs();
  std::int64_t starvedUntil = 0;
  int starves = 0;
  const std::int64_t utcOfTick = clock_->UtcMs() - clock_->TickMs();
  for (int n = 0; n < kTransmissions; ++n) {
    form->SendButtonClick(form);
    const std::int64_t stopAt = clock_->TickMs() + uniform(0, kLongestTonesMs);
    bool stopped = false;
    std::int64_t openedUtc = 0;
    for (int steps = 0; steps < 100000; ++steps) {
      if (stopped && Tty_Params.TxState == TxIdle) break;
      clock_->Advance(uniform(1, kLongestStepMs));
      const std::int64_t now = clock_->TickMs();
      if (now < starvedUntil) continue;
      if (uniform(0, 99) < 3) {
        starvedUntil = now + uniform(kShortestStarveMs, kLongestStarveMs);
        ++starves;
        continue;
      }
      QCoreApplication::processEvents();
      if (!stopped && Tty_Params.TxState == TxSendingTones && now >= stopAt) {
        form->StopBtnClick(form);
        stopped = true;
      }
      if (now >= nextTick) {
        const bool idle = Tty_Params.TxState == TxIdle;
        form->Timer1Timer(form->Timer1);
        if (idle && Tty_Params.TxState != TxIdle) openedUtc = utcOfTick + now;  // the device plays from here
        nextTick = now + kTickMs;
      }
    }
    ASSERT_EQ(Tty_Params.TxState, TxIdle) << "transmission " << n;
    ASSERT_EQ(QueuedBuffers, 0) << "transmission " << n;
    const std::vector<Keying> keyings = KeyingSince(logOffset);
    ASSERT_EQ(keyings.size(), 1u) << "transmission " << n;
    const std::int64_t lastPlayed = openedUtc + PlayedMs();
    EXPECT_GE(keyings[0].offMs, lastPlayed - 1) << "transmission " << n;
    const std::int64_t free = std::max(lastPlayed, utcOfTick + starvedUntil);
    ASSERT_LE(keyings[0].offMs, free + kReleaseLimitMs) << "transmission " << n << ": " << lastPlayed;
  }
  EXPECT_GT(starves, kTransmissions / 2);
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
