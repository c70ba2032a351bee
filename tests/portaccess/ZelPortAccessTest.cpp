/*
 * Drives an opened component against simulated ports and compares the recorded port writes, each
 * listed as address, width in bytes and value, with the calls that caused them. The fixture opens
 * the driver and clears that record before each test, so a test sees just its own traffic. Shadow
 * bytes of the selected port link the calls: byte accesses load them, pin changes build on them,
 * and selecting another port resets them. The last fixture leaves the component unopened and
 * checks what it answers then.
 */
#include <array>

#include "platform/svc/WinIoCtl.h"
#include "tests/portaccess/ZelPortTestSupport.h"

namespace {

class ZelPortAccessTest : public portaccess_test::OpenZelPort {
 protected:
  ZelPortAccessTest() : OpenZelPort({0x378, 0x278}) {}
};

// The device type sits from bit 16 up and the function, 0x800 plus the argument, from bit 2.
// Method and access are zero, so CtlCode(11) is 0x80000000 + (0x80B << 2) = 0x8000202C.
TEST_F(ZelPortAccessTest, CtlCodeIsABufferedRequestOfTheDriversDeviceType) {
  EXPECT_EQ(port_.CtlCode(11), 0x8000202Cu);
  EXPECT_EQ(port_.CtlCode(30), 0x80002078u);
  EXPECT_EQ(port_.CtlCode(10), CTL_CODE(0x8000, 0x80A, METHOD_BUFFERED, FILE_ANY_ACCESS));
}

TEST_F(ZelPortAccessTest, PortAccessesGoThroughTheDriverOrTheInstructions) {
  for (bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "through the driver" : "direct");
    SimulatedPortSpace().ClearWrites();
    port_.SetHardAccess(hard);
    port_.SetPortB(0x378, 0x5A);
    port_.SetPortW(0x278, 0xBEEF);
    port_.SetPortL(0x300, 0x12345678);
    EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0x5A}, {0x278, 2, 0xBEEF}, {0x300, 4, 0x12345678}}));
    // The word write left 0xEF in the data register, but 0x279 answers with this input. Wide reads
    // put the lowest address in the lowest byte, hence 0x80EF for the word.
    SimulatedPortSpace().SetInput(0x279, 0x80);
    EXPECT_EQ(port_.GetPortB(0x378), 0x5A);
    EXPECT_EQ(port_.GetPortW(0x278), 0x80EF);
    EXPECT_EQ(port_.GetPortL(0x278), 0xFF0080EFu);  // base + 3 is no register
  }
}

TEST_F(ZelPortAccessTest, BlocksMoveThroughTheDriverOrInstructionByInstruction) {
  for (bool hard : {true, false}) {
    SCOPED_TRACE(hard ? "through the driver" : "direct");
    SimulatedPortSpace().ClearWrites();
    port_.SetHardAccess(hard);
    const BYTE bytes[3] = {1, 2, 3};
    port_.WritePortFIFO(0x378, 3, bytes);
    const WORD words[2] = {0x1111, 0x2222};
    port_.WritePortWFIFO(0x278, 2, words);
    EXPECT_EQ(Writes(), (std::vector<PortWrite>{
                            {0x378, 1, 1}, {0x378, 1, 2}, {0x378, 1, 3}, {0x278, 2, 0x1111}, {0x278, 2, 0x2222}}));
    // A block goes to one address, so just its last element remains there and both reads return 3.
    BYTE in[2] = {};
    port_.ReadPortFIFO(0x378, 2, in);
    EXPECT_EQ(in[0], 3);
    EXPECT_EQ(in[1], 3);
    WORD inWords[2] = {};
    SimulatedPortSpace().SetInput(0x279, 0x40);
    port_.ReadPortWFIFO(0x278, 2, inWords);
    EXPECT_EQ(inWords[0], 0x4022);
    EXPECT_EQ(inWords[1], 0x4022);
  }
}

TEST_F(ZelPortAccessTest, BatchRunsThroughTheDriverEvenWithoutHardAccess) {
  port_.SetHardAccess(false);
  // Each command takes four bytes: operation, value, then the port with its low byte first.
  // Operation 1 writes 0x21 to 0x378; operation 2 reads it back into its own value byte,
  // commands[5].
  BYTE commands[8] = {1, 0x21, 0x78, 0x03, 2, 0, 0x78, 0x03};
  port_.PortControl(commands, 2);
  EXPECT_EQ(commands[5], 0x21);
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0x21}}));
}

TEST_F(ZelPortAccessTest, SelectingAPortNeedsItInTheTable) {
  port_.SetPin(2, true);
  port_.SetLPTNumber(3);  // only two ports
  EXPECT_EQ(port_.LPTNumber(), 1);
  EXPECT_EQ(port_.LPTBasePort(), 0x378);
  port_.SetLPTNumber(0);
  EXPECT_EQ(port_.LPTNumber(), 1);
  port_.SetLPTNumber(2);
  EXPECT_EQ(port_.LPTNumber(), 2);
  EXPECT_EQ(port_.LPTBasePort(), 0x278);
  port_.SetPin(3, true);  // the data shadow starts from zero again
  // A data shadow carried over from the first port would make the last write 0x03.
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0x01}, {0x278, 1, 0x02}}));
}

TEST_F(ZelPortAccessTest, ShadowsFollowByteAccessesToTheSelectedPortOnly) {
  SimulatedPortSpace().SetInput(0x37A, 0x0C);
  port_.GetPortB(0x37A);      // read into the control shadow
  port_.SetPortW(0x37A, 0);   // word writes leave the shadow alone
  port_.SetPortB(0x27A, 0);   // another port's register: not shadowed
  port_.SetPin(14, false);    // auto feed is inverted: its bit set
  // The 0x0C that was read plus 0x02 for pin 14 gives 0x0E; a shadow cleared by either zero write
  // would give 0x02.
  EXPECT_EQ(Writes().back(), (PortWrite{0x37A, 1, 0x0E}));
}

TEST_F(ZelPortAccessTest, IdentifyDataOfTheSelectedDrive) {
  std::array<BYTE, 512> data{};
  data[2 * 3] = 15;     // heads
  data[2 * 27] = 'B';   // model "AB"
  data[2 * 27 + 1] = 'A';
  SimulatedPortSpace().SetDiskIdentify(256, data);
  THDDInfo slave{};
  port_.GetHDDInfo(0, false, slave);
  EXPECT_EQ(+slave.Heads, 15);
  EXPECT_EQ(slave.Model.Str().substr(0, 2), "AB");
  THDDInfo master{};
  master.Heads = 99;
  port_.GetHDDInfo(0, true, master);  // no such drive: the record from zeros
  EXPECT_EQ(+master.Heads, 0);
  EXPECT_EQ(master.Model.Str(), std::string(40, '\0'));
  EXPECT_TRUE(+master.NoDoubleWordIO);
}

class InactiveZelPortTest : public portaccess_test::ZelPortMachine {};

TEST_F(InactiveZelPortTest, AnswersFixedValuesAndWritesNothing) {
  TZelPort port(nullptr);
  EXPECT_EQ(port.GetPortB(0x378), 0xFF);
  EXPECT_EQ(port.GetPortW(0x378), 0x00FF);
  EXPECT_EQ(port.GetPortL(0x378), 255u);
  port.SetPortB(0x378, 1);
  port.SetPortW(0x378, 1);
  port.SetPortL(0x378, 1);
  const BYTE bytes[1] = {1};
  port.WritePortFIFO(0x378, 1, bytes);
  BYTE commands[4] = {1, 1, 0x78, 0x03};
  port.PortControl(commands, 1);
  port.SetPin(2, true);
  port.LPTStrobe();
  port.LPTInit();
  EXPECT_FALSE(port.GetPin(2));
  THDDInfo info{};
  // An unopened component leaves the caller's record alone, whereas an open one zeroes it for a
  // missing drive.
  info.Heads = 7;
  port.GetHDDInfo(0, true, info);
  EXPECT_EQ(+info.Heads, 7);
  port.SetLPTNumber(1);
  EXPECT_EQ(port.LPTNumber(), 1);
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(State(), portaccess_test::Service::Absent);
}

}  // namespace
