// Serial ports: names, the logging virtual port, failures, and the real UART's modem lines.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/comm/WinComm.h"
#include "platform/rtl/core/WinError.h"
#include "platform/svc/FileApi.h"
#include "tests/support/VirtualClockScope.h"

namespace {

// The settings the beacon's keying port is opened with.
DCB KeyingLine(HANDLE port) {
  DCB dcb{};
  EXPECT_TRUE(GetCommState(port, &dcb));
  dcb.BaudRate = 9600;
  dcb.ByteSize = 8;
  dcb.Parity = NOPARITY;
  dcb.StopBits = ONESTOPBIT;
  dcb.fBinary = 1;
  dcb.fDtrControl = DTR_CONTROL_DISABLE;
  dcb.fRtsControl = RTS_CONTROL_DISABLE;
  return dcb;
}

HANDLE OpenPort(const char* name) {
  return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

TEST(CommPortNames, OnlyComOneTo255) {
  const std::pair<const char*, bool> cases[] = {
      {"COM1", true},       {"\\\\.\\COM3", true}, {"com25", true}, {"COM255", true}, {"COM256", false},
      {"COM0", false},      {"COM01", false},      {"COM", false},  {"COM1x", false}, {"LPT1", false},
      {"\\\\.\\MARVEXIO", false},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(IsCommPortName(name), expected) << name;
}

class LogPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = std::filesystem::temp_directory_path() / ("serial_" + std::to_string(getpid()) + ".log");
    std::filesystem::remove(log_);
    setenv("PLATFORM_SERIAL", ("log:" + log_.string()).c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PLATFORM_SERIAL");
    unsetenv("PLATFORM_SERIAL_FAIL");
    std::filesystem::remove(log_);
  }
  std::string Log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  VirtualClockScope clock_{1797071999500};  // 2026-12-12 10:39:59.500 UTC
  std::filesystem::path log_;
};

TEST_F(LogPortTest, LogsEachLineChangeWithTheClocksTime) {
  HANDLE port = OpenPort("\\\\.\\COM3");
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(SetupComm(port, 256, 256));
  const DCB dcb = KeyingLine(port);
  ASSERT_TRUE(SetCommState(port, &dcb));
  const COMMTIMEOUTS timeouts{MAXDWORD, MAXDWORD, 200, 1000, 2000};
  ASSERT_TRUE(SetCommTimeouts(port, &timeouts));
  EXPECT_TRUE(EscapeCommFunction(port, SETDTR));
  clock_->Advance(500);
  EXPECT_TRUE(EscapeCommFunction(port, SETRTS));
  EXPECT_TRUE(EscapeCommFunction(port, SETRTS));  // no change, no line
  clock_->Advance(1234);
  EXPECT_TRUE(EscapeCommFunction(port, CLRRTS));
  EXPECT_TRUE(CloseHandle(port));  // closing takes DTR down
  EXPECT_EQ(Log(),
            "2026-12-12T10:39:59.500Z COM3 DTR on\n"
            "2026-12-12T10:40:00.000Z COM3 RTS on\n"
            "2026-12-12T10:40:01.234Z COM3 RTS off\n"
            "2026-12-12T10:40:01.234Z COM3 DTR off\n");
}

TEST_F(LogPortTest, AFailingStepReportsFailure) {
  const char* steps[] = {"open", "SetupComm", "GetCommState", "SetCommState", "SetCommTimeouts"};
  for (const char* step : steps) {
    setenv("PLATFORM_SERIAL_FAIL", step, 1);
    HANDLE port = OpenPort("COM1");
    if (std::string(step) == "open") {
      EXPECT_EQ(port, INVALID_HANDLE_VALUE);
      EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
      continue;
    }
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << step;
    DCB dcb{};
    dcb.BaudRate = 9600;
    dcb.ByteSize = 8;
    const COMMTIMEOUTS timeouts{};
    const bool results[] = {SetupComm(port, 256, 256) != 0, GetCommState(port, &dcb) != 0,
                            SetCommState(port, &dcb) != 0, SetCommTimeouts(port, &timeouts) != 0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(results[i], std::string(steps[i + 1]) != step) << step << " " << i;
    EXPECT_TRUE(CloseHandle(port));
  }
}

// The fault list's own forms: an error of choice, and one call of a step picked by its number.
TEST_F(LogPortTest, AFaultCanNameItsErrorAndItsCall) {
  const struct {
    const char* faults;
    DWORD openError;           // 0: the port opens
    DWORD firstSet, secondSet;  // the errors of two SetCommState calls, 0 for success
  } rows[] = {
      {"open=5", ERROR_ACCESS_DENIED, 0, 0},
      {"SetCommState=5", 0, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED},
      {"SetCommState@2", 0, 0, ERROR_GEN_FAILURE},
      {"SetupComm,SetCommState=87@1", 0, ERROR_INVALID_PARAMETER, 0},
      {"SetCommState@0", ERROR_INVALID_PARAMETER, 0, 0},  // malformed: no port opens
      {"open@1", ERROR_INVALID_PARAMETER, 0, 0},
      {"Open", ERROR_INVALID_PARAMETER, 0, 0},
  };
  for (const auto& row : rows) {
    setenv("PLATFORM_SERIAL_FAIL", row.faults, 1);
    ::testing::internal::CaptureStderr();
    HANDLE port = OpenPort("COM1");
    const std::string message = ::testing::internal::GetCapturedStderr();
    if (row.openError != 0) {
      EXPECT_EQ(port, INVALID_HANDLE_VALUE) << row.faults;
      EXPECT_EQ(GetLastError(), row.openError) << row.faults;
      const bool malformed = row.openError == ERROR_INVALID_PARAMETER;
      EXPECT_EQ(message.find("PLATFORM_SERIAL_FAIL") != std::string::npos, malformed) << message;
      continue;
    }
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << row.faults;
    DCB dcb = KeyingLine(port);
    for (const DWORD expected : {row.firstSet, row.secondSet}) {
      SetLastError(0);
      EXPECT_EQ(SetCommState(port, &dcb) != 0, expected == 0) << row.faults;
      EXPECT_EQ(GetLastError(), expected) << row.faults;
    }
    EXPECT_TRUE(CloseHandle(port));
  }
}

// A line whose change failed may be in either state: its next change, whatever it asks for,
// reaches the port (and fails again while the port still fails), and closing the port lowers it.
TEST_F(LogPortTest, AFailedLineChangeIsNeverTakenAsDone) {
  struct Row {
    const char* name;
    const char* faults;
    std::vector<std::pair<DWORD, DWORD>> calls;  // EscapeCommFunction's code, the error it gives
    const char* log;                             // the changes, closing included
  };
  const Row rows[] = {
      {"ReleaseFailsThenKeyingFailsAgain", "EscapeCommFunction@2,EscapeCommFunction=5@3",
       {{SETRTS, 0}, {CLRRTS, ERROR_GEN_FAILURE}, {SETRTS, ERROR_ACCESS_DENIED}, {SETRTS, 0}},
       "COM1 RTS on\nCOM1 RTS on\nCOM1 RTS off\n"},
      {"AFailedRaiseIsLoweredAtClose", "EscapeCommFunction@1", {{SETDTR, ERROR_GEN_FAILURE}}, "COM1 DTR off\n"},
      {"AFailedLowerIsLoweredAtClose", "EscapeCommFunction@2",
       {{SETDTR, 0}, {CLRDTR, ERROR_GEN_FAILURE}, {SETRTS, 0}},
       "COM1 DTR on\nCOM1 RTS on\nCOM1 DTR off\nCOM1 RTS off\n"},
      {"EveryChangeFails", "EscapeCommFunction", {{SETDTR, ERROR_GEN_FAILURE}, {SETDTR, ERROR_GEN_FAILURE}}, ""},
  };
  for (const Row& row : rows) {
    std::filesystem::remove(log_);
    setenv("PLATFORM_SERIAL_FAIL", row.faults, 1);
    HANDLE port = OpenPort("COM1");
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << row.name;
    for (const auto& [function, error] : row.calls) {
      SetLastError(ERROR_SUCCESS);
      EXPECT_EQ(EscapeCommFunction(port, function) != 0, error == 0) << row.name << " " << function;
      EXPECT_EQ(GetLastError(), error) << row.name << " " << function;
    }
    EXPECT_TRUE(CloseHandle(port));
    std::string changes;
    std::istringstream lines(Log());
    for (std::string line; std::getline(lines, line);) changes += line.substr(line.find(' ') + 1) + "\n";
    EXPECT_EQ(changes, row.log) << row.name;
  }
}

// A log the port cannot write to fails each change with the system's reason for it.
TEST_F(LogPortTest, AnUnwritableLogFailsTheChangeWithTheReason) {
  setenv("PLATFORM_SERIAL", "log:/dev/full", 1);
  HANDLE port = OpenPort("COM1");
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  for (int attempt = 0; attempt < 2; ++attempt) {
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(EscapeCommFunction(port, SETRTS));
    EXPECT_EQ(LastErrorMessage(), "/dev/full: No space left on device");
  }
  EXPECT_TRUE(CloseHandle(port));
}

TEST_F(LogPortTest, BadHandlesAndSettingsAreRefused) {
  EXPECT_FALSE(EscapeCommFunction(reinterpret_cast<HANDLE>(0x1234), SETDTR));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  HANDLE port = OpenPort("COM2");
  ASSERT_NE(port, INVALID_HANDLE_VALUE);
  DCB dcb = KeyingLine(port);
  dcb.ByteSize = 9;
  EXPECT_FALSE(SetCommState(port, &dcb));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(EscapeCommFunction(port, 42));
  EXPECT_TRUE(CloseHandle(port));
  EXPECT_FALSE(CloseHandle(port));
  EXPECT_FALSE(SetupComm(port, 256, 256));
}

TEST(PseudoTerminal, HasNoModemLinesAndCannotKey) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string tty = ptsname(master);
  setenv("PLATFORM_COM9", tty.c_str(), 1);
  EXPECT_EQ(OpenPort("COM9"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(LastErrorMessage(), tty + ": has no modem lines (RTS/DTR)");
  unsetenv("PLATFORM_COM9");
  close(master);
}

// The operator learns which tty a port is and why it did not open.
TEST(UnopenableTty, NamesTheTtyAndTheSystemsReason) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("unopenable_tty_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "plain") << "not a tty\n";
  struct Row {
    std::string device;
    DWORD code;
    std::string reason;
  };
  const Row rows[] = {
      {(dir / "missing").string(), ERROR_FILE_NOT_FOUND, "No such file or directory"},
      {(dir / "plain").string(), ERROR_FILE_NOT_FOUND, "Inappropriate ioctl for device"},
      {dir.string(), ERROR_GEN_FAILURE, "Is a directory"},
  };
  for (const Row& row : rows) {
    setenv("PLATFORM_COM5", row.device.c_str(), 1);
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(OpenPort("\\\\.\\COM5"), INVALID_HANDLE_VALUE) << row.device;
    EXPECT_EQ(GetLastError(), row.code) << row.device;
    EXPECT_EQ(LastErrorMessage(), row.device + ": " + row.reason);
  }
  unsetenv("PLATFORM_COM5");
  std::filesystem::remove_all(dir);
}

// The modem lines of the machine's first UART, as the hardware reports them.
int LinesOf(int fd) {
  int bits = 0;
  return ioctl(fd, TIOCMGET, &bits) == 0 ? bits & (TIOCM_DTR | TIOCM_RTS) : -1;
}

// 1 while the tty refuses opens by others than the superuser, 0 when it does not.
int ExclusiveOf(int fd) {
  int exclusive = -1;
  return ioctl(fd, TIOCGEXCL, &exclusive) == 0 ? exclusive : -1;
}

TEST(RealUart, KeyingCasesAndNoKeyingByTheOpen) {
  const char* device = "/dev/ttyS0";
  const int probe = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (probe < 0 || LinesOf(probe) < 0) {
    if (probe >= 0) close(probe);
    GTEST_SKIP() << device << " is not a UART with modem lines here";
  }
  close(probe);

  // Opened first: the port, once open, refuses other opens to all but the superuser.
  const int watch = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(watch, 0);
  HANDLE port = OpenPort("COM1");
  ASSERT_NE(port, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(LinesOf(watch), 0) << "the open left a line raised";
  const DCB dcb = KeyingLine(port);
  ASSERT_TRUE(SetCommState(port, &dcb));
  EXPECT_EQ(LinesOf(watch), 0) << "setting the line raised a line";

  const std::pair<DWORD, int> steps[] = {
      {SETDTR, TIOCM_DTR}, {SETRTS, TIOCM_DTR | TIOCM_RTS}, {CLRDTR, TIOCM_RTS}, {CLRRTS, 0}};
  for (const auto& [function, expected] : steps) {
    ASSERT_TRUE(EscapeCommFunction(port, function));
    EXPECT_EQ(LinesOf(watch), expected) << function;
  }
  EXPECT_EQ(ExclusiveOf(watch), 1);
  ASSERT_TRUE(CloseHandle(port));
  // Others still hold the tty (the watcher here, a console elsewhere): it must not stay
  // locked against them once we have let go.
  EXPECT_EQ(ExclusiveOf(watch), 0);
  close(watch);

  // The port keeps the hang-up speed, so that the next open raises nothing.
  const int again = open(device, O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(again, 0);
  EXPECT_EQ(LinesOf(again), 0);
  termios settings{};
  ASSERT_EQ(tcgetattr(again, &settings), 0);
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B0));
  close(again);
}

}  // namespace
