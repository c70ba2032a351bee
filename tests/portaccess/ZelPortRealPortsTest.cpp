#include <unistd.h>

#include <fstream>
#include <iterator>

#include "tests/portaccess/ZelPortTestSupport.h"

namespace {

bool MachineHasParallelPort() {
  std::ifstream ioports("/proc/ioports");
  const std::string text((std::istreambuf_iterator<char>(ioports)), std::istreambuf_iterator<char>());
  return text.find("parport") != std::string::npos;
}

class ZelPortRealPortsTest : public portaccess_test::ZelPortMachine {};

// Reads the first parallel port's registers, writes the data register back unchanged and
// reads the busy line both through its pin and straight from the status register.
TEST_F(ZelPortRealPortsTest, ReachesTheMachinesParallelPort) {
  if (::geteuid() != 0 || !MachineHasParallelPort()) GTEST_SKIP() << "needs root and a parallel port";
  rtl_test::ScopedEnv ports("PLATFORM_PORTS", std::string("real"));
  TZelPort port(nullptr);
  ASSERT_TRUE(port.OpenDriver());
  ASSERT_TRUE(port.ActiveHW());
  EXPECT_GE(port.LptCount(), 1);
  const WORD base = port.LPTBasePort();
  ASSERT_NE(base, 0);
  const BYTE data = port.GetPortB(base);
  port.SetPortB(base, data);
  EXPECT_EQ(port.GetPortB(base), data);
  constexpr BYTE kBusyBit = 0x80;  // the status register holds the busy line inverted
  EXPECT_EQ(port.GetLPTBusy(), (port.GetPortB(static_cast<WORD>(base + 1)) & kBusyBit) == 0);
  port.CloseDriver();
  EXPECT_FALSE(port.ActiveHW());
  EXPECT_EQ(State(), portaccess_test::Service::Absent);
}

}  // namespace
