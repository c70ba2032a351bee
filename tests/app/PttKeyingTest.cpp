// Keying lines on the logging serial port and on the simulated parallel ports.

#include <gtest/gtest.h>

#include <sstream>

#include "app/PttKeying.h"
#include "platform/svc/SimulatedPorts.h"
#include "tests/app/RxFormFixture.h"
#include "tests/platform/svc/SvcTestSupport.h"

namespace {

class PttKeyingTest : public RxFormTest {
 protected:
  void SetUp() override {
    RxFormTest::SetUp();
    SimulatedPortSpace().Reset({0x378});
    Create();
  }
  std::string SerialLog() const {
    std::ifstream in(dir_ / "serial.log");
    std::string all(std::istreambuf_iterator<char>(in), {}), lines;
    // Only what changed, without the times.
    std::istringstream stream(all);
    for (std::string line; std::getline(stream, line);) lines += line.substr(line.find(' ') + 1) + "\n";
    return lines;
  }
  static std::vector<PortWrite> Writes() { return SimulatedPortSpace().Writes(); }
};

TEST_F(PttKeyingTest, SerialPowerLineOnWhileOpenPttOnlyWhileKeyed) {
  SetPttConfig(1, 3, 2, 1, 1);
  EXPECT_EQ(Tty_Params.PttMask, 2);
  EXPECT_EQ(Tty_Params.PowerMask, 1);
  SetPtt(true);
  SetPtt(false);
  ClosePttPort();
  EXPECT_EQ(SerialLog(), "COM3 DTR on\nCOM3 RTS on\nCOM3 RTS off\nCOM3 DTR off\n");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PttKeyingTest, SerialPinAboveRtsKeysNothing) {
  SetPttConfig(1, 1, 5, 0, 0);
  EXPECT_EQ(Tty_Params.PttPin, 0);
  SetPtt(true);
  EXPECT_EQ(SerialLog(), "");
}

// Each box names the port and the reason the layer gave (the virtual port's faults give
// codes only).
TEST_F(PttKeyingTest, EachFailingSerialStepIsReportedAndLeavesThePortClosed) {
  const std::pair<const char*, const char*> cases[] = {
      {"open", "COM-port open error!\r\nCOM2: File or device not found"},
      {"SetupComm", "SetupComm error!\r\nCOM2: Device not working"},
      {"GetCommState", "GetCommState error!\r\nCOM2: Device not working"},
      {"SetCommState=5", "SetCommState error!\r\nCOM2: Access denied"},
      {"SetCommTimeouts", "SetCommTimeouts error!\r\nCOM2: Device not working"},
      {"EscapeCommFunction=5", "EscapeCommFunction error!\r\nCOM2: Access denied"},  // the power line
  };
  for (const auto& [step, text] : cases) {
    boxes_.clear();
    setenv("PLATFORM_SERIAL_FAIL", step, 1);
    SetPttConfig(1, 2, 2, 1, 0);
    unsetenv("PLATFORM_SERIAL_FAIL");
    ASSERT_EQ(boxes_.size(), 1u) << step;
    EXPECT_EQ(boxes_[0].text, text);
    EXPECT_EQ(boxes_[0].caption, "Brisca - COM-port error");
    EXPECT_EQ(Tty_Params.ComHandle, INVALID_HANDLE_VALUE);
    SetPtt(false);  // releasing a closed port does nothing
  }
  EXPECT_EQ(SerialLog(), "");
  // Keying opens the port again, now that it works.
  SetPtt(true);
  EXPECT_NE(Tty_Params.ComHandle, INVALID_HANDLE_VALUE);
  EXPECT_EQ(SerialLog(), "COM2 DTR on\nCOM2 RTS on\n");
  EXPECT_EQ(boxes_.size(), 1u);
}

// A port whose lines cannot be set is told at the open as its other steps are, with the reason
// the system gave; the port is closed.
TEST_F(PttKeyingTest, APortWhoseLinesFailAtTheOpenIsToldAndClosed) {
  setenv("PLATFORM_SERIAL", "log:/dev/full", 1);
  SetPttConfig(1, 1, 2, 1, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "EscapeCommFunction error!\r\nCOM1: /dev/full: No space left on device");
  EXPECT_EQ(Tty_Params.ComHandle, INVALID_HANDLE_VALUE);
}

// The box says which tty the port is and what the system said about it.
TEST_F(PttKeyingTest, ATtyThatCannotBeOpenedIsNamedWithTheSystemsReason) {
  const std::string tty = (dir_ / "no-such-tty").string();
  setenv("PLATFORM_SERIAL", "real", 1);
  setenv("PLATFORM_COM5", tty.c_str(), 1);
  SetPttConfig(1, 5, 2, 0, 0);
  unsetenv("PLATFORM_COM5");
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "COM-port open error!\r\nCOM5: " + tty + ": No such file or directory");
  EXPECT_EQ(boxes_[0].caption, "Brisca - COM-port error");
  EXPECT_EQ(Tty_Params.ComHandle, INVALID_HANDLE_VALUE);
}

TEST_F(PttKeyingTest, ParallelDataBits) {
  SetPttConfig(2, 1, 2, 7, 8);
  EXPECT_EQ(Tty_Params.PttMask, 0x02);
  EXPECT_EQ(Tty_Params.PowerMask, 0xC0);
  SetPtt(true);
  SetPtt(false);
  ClosePttPort();
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0xC0}, {0x378, 1, 0xC2}, {0x378, 1, 0xC0}, {0x37A, 1, 12}}));
}

TEST_F(PttKeyingTest, KestrunInterfaceDrivesPins16And1) {
  SetPttConfig(3, 1, 6, 7, 8);
  SetPtt(true);
  SetPtt(false);
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{
                          {0x378, 1, 0xC0}, {0x37A, 1, 13}, {0x378, 1, 0xE0}, {0x37A, 1, 9}, {0x378, 1, 0xC0}}));
}

TEST_F(PttKeyingTest, PortAtAnAddress) {
  Tty_Params.XPortAddress = 0x3BC;
  SetPttConfig(3, 4, 1, 0, 0);
  SetPtt(true);
  ClosePttPort();
  for (const PortWrite& w : Writes()) EXPECT_TRUE(w.port == 0x3BC || w.port == 0x3BE) << w.port;
  EXPECT_EQ(Writes().size(), 4u);
}

// The base comes from the machine's port table, none of it at the usual 0x378; each case
// expects another base than the one before, so a base left over from earlier is caught.
TEST_F(PttKeyingTest, ANumberedPortTakesItsBaseFromThePortTable) {
  struct Case {
    std::vector<WORD> ports;
    int number;
    WORD base;
  };
  const Case cases[] = {
      {{0x3BC}, 3, 0x3BC},         // one port: the first stays selected
      {{0x3BC, 0x278}, 2, 0x278},  // the second port
      {{0x3BC, 0x278}, 3, 0x3BC},  // no third port: the first
  };
  LptBase = 0x378;  // as at program start
  for (const Case& c : cases) {
    ClosePttPort();
    SimulatedPortSpace().Reset(c.ports);
    SetPttConfig(2, c.number, 1, 8, 0);
    EXPECT_EQ(LptBase, c.base) << c.number;
    SetPtt(true);
    EXPECT_EQ(Writes(), (std::vector<PortWrite>{{c.base, 1, 0x80}, {c.base, 1, 0x81}})) << c.number;
  }
}

TEST_F(PttKeyingTest, RegistrySwitchMakesParallelTypesSilentlyNone) {
  LptDisabled = true;
  SetPttConfig(2, 1, 2, 0, 0);
  EXPECT_EQ(Tty_Params.PttPortType, 0);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(PttKeyingTest, AMissingDriverIsReportedOnceAndDisablesParallelKeying) {
  setenv("PLATFORM_PORTS", "none", 1);
  SetPttConfig(2, 1, 2, 0, 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "MARVEXIO driver not found!");
  EXPECT_EQ(boxes_[0].caption, " Error!");
  EXPECT_EQ(boxes_[0].flags & 0xF0, MB_ICONEXCLAMATION);
  EXPECT_TRUE(LptDisabled);
  EXPECT_EQ(Tty_Params.PttPortType, 0);
  SetPttConfig(3, 1, 2, 0, 0);
  EXPECT_EQ(boxes_.size(), 1u);
}

// Another program that keeps the driver's service database locked: the open gives up after the
// service manager's patience, and the box names the lock.
TEST_F(PttKeyingTest, ADriverDatabaseLockedByAnotherProgramIsNamed) {
  {
    const svc_test::ForeignDatabaseLock lock(dir_ / "state");
    SetPttConfig(2, 1, 2, 0, 0);
  }
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].text, "MARVEXIO driver not found!\r\n" + (dir_ / "state" / "services.lock").string() +
                                ": locked by another program");
  EXPECT_TRUE(LptDisabled);
  EXPECT_EQ(Tty_Params.PttPortType, 0);
}

}  // namespace
