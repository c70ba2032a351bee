/*
 * Calls the port instructions directly, without a driver or service, and checks them against the
 * simulated ports' write log and registers. The PLATFORM_PORTS variable picks the backend, and
 * changing it in mid-test takes effect on the next access.
 */
#include "platform/svc/PortInstructions.h"
#include "tests/platform/svc/SvcTestSupport.h"

namespace {

class PortInstructionsTest : public svc_test::SimulatedMachine {};

TEST_F(PortInstructionsTest, ReachTheSimulatedPorts) {
  PortOutByte(0x378, 0x81);
  PortOutWord(0x37A, 0x0C0D);
  PortOutDword(0x80, 0x01020304);
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0x81}, {0x37A, 2, 0x0C0D}, {0x80, 4, 0x01020304}}));
  EXPECT_EQ(PortInByte(0x378), 0x81);
  EXPECT_EQ(PortInWord(0x378), 0x0081);  // status reads 0
  // The word 0x0C0D written at 0x37A leaves its low byte there.
  EXPECT_EQ(PortInByte(0x37A), 0x0D);
  EXPECT_EQ(PortInDword(0x100), 0xFFFFFFFFu);
}

TEST_F(PortInstructionsTest, WithoutUsablePortsReadAllOnesAndWriteNothing) {
  rtl_test::ScopedEnv ports("PLATFORM_PORTS", std::string("bogus"));
  PortOutByte(0x378, 0x81);
  EXPECT_EQ(PortInByte(0x378), 0xFF);
  EXPECT_EQ(PortInWord(0x378), 0xFFFF);
  EXPECT_EQ(PortInDword(0x378), 0xFFFFFFFFu);
  // Back on the simulated ports, the next write can fail only for its range, not for the backend.
  rtl_test::ScopedEnv back("PLATFORM_PORTS", std::string("sim"));
  PortOutDword(0xFFFE, 1);  // would run past the port space
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
