// The beacon keying through a pseudo-terminal that stands in for a USB serial adapter, named
// by a link as an adapter is by its lasting path: unplugged during a transmission, and
// plugged in again as another tty behind the same link.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/PttKeying.h"
#include "tests/app/WaveOutFixture.h"
#include "tests/support/FakeModemLines.h"

namespace {

// 2026-12-12 10:44:59 UTC, a second before a window of the 15-minute schedule.
constexpr std::int64_t kStart = 1797072299000;

class PttAdapterTest : public WaveOutTest {
 protected:
  void TearDown() override {
    fake_modem_lines::Give("");
    if (master_ >= 0) close(master_);
    unsetenv("PLATFORM_COM1");
    WaveOutTest::TearDown();
  }

  // A new pty with modem lines behind the link.
  void PlugIn() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    fake_modem_lines::Give(ptsname(master_));
    std::filesystem::remove(Link());
    std::filesystem::create_symlink(ptsname(master_), Link());
  }
  // Its tty hangs up, as that of an unplugged adapter does.
  void Unplug() {
    close(master_);
    master_ = -1;
  }
  std::filesystem::path Link() const { return dir_ / "adapter"; }

  void RunUntil(int minutes, int seconds) {
    while (clock_->UtcMs() < kStart + (minutes * 60 + seconds) * 1000) {
      clock_->Advance(100);
      QCoreApplication::processEvents();
    }
  }

  int master_ = -1;
};

TEST_F(PttAdapterTest, AnAdapterUnpluggedWhileKeyedIsToldAndKeyedAgainOnceBack) {
  UseDevices("null");
  clock_->Advance(kStart - clock_->UtcMs());
  TRxForm* form = CreateAndActivate();
  boxes_.clear();
  PlugIn();
  setenv("PLATFORM_SERIAL", "real", 1);
  setenv("PLATFORM_COM1", Link().c_str(), 1);
  SetPttConfig(1, 1, 2, 1, 0);  // PTT on RTS, power on DTR
  ASSERT_TRUE(boxes_.empty()) << boxes_[0].text;
  EXPECT_EQ(fake_modem_lines::Lines(), TIOCM_DTR);
  form->Iperiod15->Click();
  RunUntil(1, 0);
  EXPECT_EQ(fake_modem_lines::Lines(), TIOCM_DTR | TIOCM_RTS);

  Unplug();
  RunUntil(6, 0);  // the release at 10:50 fails, and so does its second try
  ASSERT_EQ(boxes_.size(), 1u);
  // Whether the lines of an adapter that went away are up, the program cannot tell.
  EXPECT_EQ(boxes_[0].text,
            "EscapeCommFunction error!\r\nCOM1: " + Link().string() + ": Input/output error\r\nPTT may still be keyed");
  EXPECT_EQ(boxes_[0].caption, "Brisca - COM-port error");

  PlugIn();
  RunUntil(16, 0);  // the window of 11:00 opens it
  EXPECT_EQ(fake_modem_lines::Lines(), TIOCM_DTR | TIOCM_RTS);
  RunUntil(21, 0);
  EXPECT_EQ(fake_modem_lines::Lines(), TIOCM_DTR);
  EXPECT_EQ(boxes_.size(), 1u);
}

}  // namespace
