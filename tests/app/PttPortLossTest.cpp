// A serial keying port that fails in the middle of its work: told once, closed, and opened
// again at the next window, on the window's timer and the virtual clock, with the virtual
// port (faults of its line changes) and the null sound device.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "app/PttKeying.h"
#include "tests/app/WaveOutFixture.h"

namespace {

// 2026-12-12 10:44:59 UTC, a second before a window of the 15-minute schedule.
constexpr std::int64_t kStart = 1797072299000;

struct LossCase {
  const char* name;
  const char* faults;  // of the port as opened at the start; every later open has none
  const char* log;     // "HH:MM change" of each line change
  const char* warning = "";  // after the reason
};

[[maybe_unused]] void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class PttPortLossTest : public WaveOutTest, public ::testing::WithParamInterface<LossCase> {
 protected:
  // Opens the port with `faults` (PTT on RTS, power on DTR) and starts the schedule.
  void Start(const char* faults) {
    UseDevices("null");
    clock_->Advance(kStart - clock_->UtcMs());
    TRxForm* form = CreateAndActivate();
    boxes_.clear();
    setenv("PLATFORM_SERIAL_FAIL", faults, 1);
    SetPttConfig(1, 1, 2, 1, 0);
    unsetenv("PLATFORM_SERIAL_FAIL");  // the adapter is back for the next open
    ASSERT_TRUE(boxes_.empty());
    form->Iperiod15->Click();
  }
  void RunUntil(int minutes, int seconds) {
    while (clock_->UtcMs() < kStart + (minutes * 60 + seconds) * 1000) {
      clock_->Advance(100);
      QCoreApplication::processEvents();
    }
  }

  std::string KeyingLog() const {
    std::ifstream in(dir_ / "serial.log");
    std::string events;
    for (std::string line; std::getline(in, line);) {
      // "2026-12-12T10:45:00.100Z COM1 RTS on" -> "10:45 COM1 RTS on"
      events += line.substr(11, 5) + line.substr(line.find(' ')) + "\n";
    }
    return events;
  }
};

// PTT on RTS, power on DTR. Three windows: the port fails in the first or the second, and
// the window after it keys the port opened anew; the failing window runs on unkeyed.
TEST_P(PttPortLossTest, IsToldOnceAndOpenedAgainAtTheNextWindow) {
  Start(GetParam().faults);
  RunUntil(30, 30);
  EXPECT_EQ(KeyingLog(), GetParam().log);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, std::string("EscapeCommFunction error!\r\nCOM1: Device not working") + GetParam().warning);
  EXPECT_EQ(boxes_[0].caption, "Brisca - COM-port error");
  EXPECT_EQ(Tty_Params.TxState, TxSendingTones);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PttPortLossTest,
    ::testing::Values(
        // Line changes on the first port: 1 power on at the open, 2 PTT on at 10:45, 3 PTT
        // off at 10:50, 4 PTT on at 11:00. Closing lowers what may be up.
        LossCase{"KeyingAtTheWindowsStartFails", "EscapeCommFunction@2",
                 "10:44 COM1 DTR on\n10:45 COM1 DTR off\n10:45 COM1 RTS off\n"
                 "11:00 COM1 DTR on\n11:00 COM1 RTS on\n11:05 COM1 RTS off\n11:15 COM1 RTS on\n"},
        // The release is tried once more, and lowers PTT; closing lowers the power line.
        LossCase{"ReleaseFails", "EscapeCommFunction@3",
                 "10:44 COM1 DTR on\n10:45 COM1 RTS on\n10:50 COM1 RTS off\n10:50 COM1 DTR off\n"
                 "11:00 COM1 DTR on\n11:00 COM1 RTS on\n11:05 COM1 RTS off\n11:15 COM1 RTS on\n"},
        // The release, its second try and the close's lowering all fail: the lines stay up,
        // and the operator is told that PTT may be.
        LossCase{"ReleaseAndTheCloseFail",
                 "EscapeCommFunction@3,EscapeCommFunction@4,EscapeCommFunction@5,EscapeCommFunction@6",
                 "10:44 COM1 DTR on\n10:45 COM1 RTS on\n"
                 "11:00 COM1 DTR on\n11:00 COM1 RTS on\n11:05 COM1 RTS off\n11:15 COM1 RTS on\n",
                 "\r\nPTT may still be keyed"},
        // Lost: keying and the lowering at the close fail alike.
        LossCase{"PortLostBetweenWindows", "EscapeCommFunction@4,EscapeCommFunction@5,EscapeCommFunction@6",
                 "10:44 COM1 DTR on\n10:45 COM1 RTS on\n10:50 COM1 RTS off\n"
                 "11:15 COM1 DTR on\n11:15 COM1 RTS on\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unplugged at the first window and away for the next two: the failed keying is told, then
// the port that does not open, once; the window after its return is keyed again.
TEST_F(PttPortLossTest, AnAdapterAwayForTwoWindowsIsToldOnceAndKeyedWhenBack) {
  Start("EscapeCommFunction@2");
  setenv("PLATFORM_SERIAL_FAIL", "open", 1);
  RunUntil(31, 0);  // past the windows of 11:00 and 11:15
  unsetenv("PLATFORM_SERIAL_FAIL");
  RunUntil(46, 0);  // past 11:30
  EXPECT_EQ(KeyingLog(), "10:44 COM1 DTR on\n10:45 COM1 DTR off\n10:45 COM1 RTS off\n"
                         "11:30 COM1 DTR on\n11:30 COM1 RTS on\n");
  ASSERT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(boxes_[0].text, "EscapeCommFunction error!\r\nCOM1: Device not working");
  EXPECT_EQ(boxes_[1].text, "COM-port open error!\r\nCOM1: File or device not found");
  EXPECT_EQ(boxes_[1].caption, "Brisca - COM-port error");
}

}  // namespace
