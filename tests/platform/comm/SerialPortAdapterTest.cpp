// A serial port on a pseudo-terminal given modem lines, standing in for a USB serial adapter:
// keyed, unplugged (the pty's master closed, which hangs its tty up), and closed while another
// program still holds the tty.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/comm/WinComm.h"
#include "platform/rtl/core/WinError.h"
#include "platform/svc/FileApi.h"
#include "tests/support/FakeModemLines.h"

namespace {

class AdapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(grantpt(master_), 0);
    ASSERT_EQ(unlockpt(master_), 0);
    tty_ = ptsname(master_);
    fake_modem_lines::Give(tty_);
    setenv("PLATFORM_SERIAL", "real", 1);
    setenv("PLATFORM_COM4", tty_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PLATFORM_SERIAL");
    unsetenv("PLATFORM_COM4");
    fake_modem_lines::Give("");
    Unplug();
  }
  HANDLE Open() const {
    HANDLE port = CreateFileA("\\\\.\\COM4", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(port, INVALID_HANDLE_VALUE) << LastErrorMessage();
    return port;
  }
  void Unplug() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  int master_ = -1;
  std::string tty_;
};

// Every change after the unplugging fails with the tty and the system's reason, also one that
// asks for what the line was last set to.
TEST_F(AdapterTest, AnUnpluggedAdapterFailsEveryChange) {
  HANDLE port = Open();
  ASSERT_TRUE(EscapeCommFunction(port, SETRTS));
  Unplug();
  for (const DWORD function : {CLRRTS, SETRTS, SETRTS, CLRRTS}) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(EscapeCommFunction(port, function)) << function;
    EXPECT_EQ(LastErrorMessage(), tty_ + ": Input/output error") << function;
  }
  EXPECT_TRUE(CloseHandle(port));
}

// The kernel drops the lines at the last close of a tty only; here the master (as elsewhere a
// console or a getty) still holds it.
TEST_F(AdapterTest, ClosingLowersEveryRaisedLineWhileOthersHoldTheTty) {
  HANDLE port = Open();
  ASSERT_TRUE(EscapeCommFunction(port, SETDTR));
  ASSERT_TRUE(EscapeCommFunction(port, SETRTS));
  ASSERT_TRUE(EscapeCommFunction(port, CLRDTR));
  ASSERT_TRUE(EscapeCommFunction(port, SETDTR));
  EXPECT_EQ(fake_modem_lines::Lines(), TIOCM_DTR | TIOCM_RTS);
  EXPECT_TRUE(CloseHandle(port));
  EXPECT_EQ(fake_modem_lines::Lines(), 0);
}

// The process's end closes the port as CloseHandle does: a beacon that exits leaves no line up.
TEST_F(AdapterTest, TheProcesssEndLowersEveryRaisedLine) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HANDLE port = Open();
    const bool raised = EscapeCommFunction(port, SETDTR) && EscapeCommFunction(port, SETRTS) &&
                        fake_modem_lines::Lines() == (TIOCM_DTR | TIOCM_RTS);
    std::exit(raised ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the child did not raise the lines";
  EXPECT_EQ(fake_modem_lines::Lines(), 0);
}

}  // namespace
