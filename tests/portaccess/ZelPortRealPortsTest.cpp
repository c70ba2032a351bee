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

// Reads the first parallel port's registers and writes the data register back unchanged.
TEST_F(ZelPortRealPortsTest, ReachesTheMachinesParallelPort) {
  if (::geteuid() != 0 || !MachineHasParallelPort()) GTEST_SKIP() << "needs root and a parallel port";
  rtl_test::ScopedEnv ports("PLATFORM_PORTS", std::string("real"));
  TZelPort port(nullptr);
  ASSERT_TRUE(port.OpenDriver());
  EXPECT_GE(port.LptCount(), 1);
  const WORD base = port.LPTBasePort();
  const BYTE data = port.GetPortB(base);
  port.SetPortB(base, data);
  EXPECT_EQ(port.GetPortB(base), data);
  port.GetLPTBusy();
  port.CloseDriver();
  EXPECT_EQ(State(), portaccess_test::Service::Absent);
}

}  // namespace
