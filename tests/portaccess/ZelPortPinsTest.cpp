/*
 * Checks how connector pins map to bits of the data, status and control registers, in both
 * directions. A table gives each pin's register and the bytes its two levels produce, and the
 * tests run through it by writing pins and by feeding register inputs. Writes are built from a
 * shadow byte for each register, so the expected bytes depend on the calls made before on the same
 * component. The later tests cover the named line operations and status getters on top of the
 * pins.
 */
#include "tests/portaccess/ZelPortTestSupport.h"

namespace {

class ZelPortPinsTest : public portaccess_test::OpenZelPort {};

// Just one of the two bytes is nonzero in each row, and it is the pin's bit. A nonzero lowByte
// marks an inverted line, whose bit is set when the pin is low.
struct PinCase {
  BYTE pin;
  WORD port;       // register the pin lives in
  BYTE highByte;   // written by SetPin(pin, true) from a zero shadow
  BYTE lowByte;    // written by SetPin(pin, false) from a zero shadow
};

// DB-25 pins of the port at 0x378: data 2-9, status 10-13 and 15, control 1, 14, 16 and 17,
// with strobe, busy, auto feed and select-in inverted.
const PinCase kPins[] = {
    {1, 0x37A, 0x00, 0x01},  {2, 0x378, 0x01, 0x00},  {3, 0x378, 0x02, 0x00},  {4, 0x378, 0x04, 0x00},
    {5, 0x378, 0x08, 0x00},  {6, 0x378, 0x10, 0x00},  {7, 0x378, 0x20, 0x00},  {8, 0x378, 0x40, 0x00},
    {9, 0x378, 0x80, 0x00},  {10, 0x379, 0x40, 0x00}, {11, 0x379, 0x00, 0x80}, {12, 0x379, 0x20, 0x00},
    {13, 0x379, 0x10, 0x00}, {14, 0x37A, 0x00, 0x02}, {15, 0x379, 0x08, 0x00}, {16, 0x37A, 0x04, 0x00},
    {17, 0x37A, 0x00, 0x08},
};

TEST_F(ZelPortPinsTest, SetPinWritesThePinsRegisterWithItsBit) {
  for (const PinCase& c : kPins) {
    SCOPED_TRACE(static_cast<int>(c.pin));
    // A new component for each pin starts from zero shadows; with a shared one, bits of earlier
    // pins would show up in the bytes written.
    TZelPort port(nullptr);
    ASSERT_TRUE(port.OpenDriver());
    SimulatedPortSpace().ClearWrites();
    port.SetPin(c.pin, true);
    port.SetPin(c.pin, false);
    port.SetPin(c.pin, true);
    EXPECT_EQ(Writes(), (std::vector<PortWrite>{{c.port, 1, c.highByte}, {c.port, 1, c.lowByte},
                                                {c.port, 1, c.highByte}}));
    port.CloseDriver();
  }
}

TEST_F(ZelPortPinsTest, GetPinReadsTheLevelOfItsBit) {
  for (const PinCase& c : kPins) {
    SCOPED_TRACE(static_cast<int>(c.pin));
    const bool inverted = c.lowByte != 0;
    const BYTE bit = inverted ? c.lowByte : c.highByte;
    SimulatedPortSpace().SetInput(c.port, bit);
    EXPECT_EQ(port_.GetPin(c.pin), !inverted);
    // The complement sets each bit but the pin's own, so a read of the wrong bit shows. For pin 11
    // the inputs are 0x80, which reads low, and 0x7F, which reads high.
    SimulatedPortSpace().SetInput(c.port, static_cast<BYTE>(~bit));
    EXPECT_EQ(port_.GetPin(c.pin), inverted);
  }
}

TEST_F(ZelPortPinsTest, PinsOutsideTheConnectorDoNothing) {
  SimulatedPortSpace().SetInput(0x378, 0xFF);
  // 0 and 18 lie just outside the mapped range of 1 to 17. The data register reads all ones, so a
  // pin wrongly mapped to it would read high.
  for (BYTE pin : {0, 18, 25, 255}) {
    port_.SetPin(pin, true);
    EXPECT_FALSE(port_.GetPin(pin));
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ZelPortPinsTest, SetPinKeepsTheOtherShadowedBits) {
  port_.SetPortB(0x37A, 0x0D);
  // Clearing bit 0x04 of the shadowed 0x0D leaves 0x09. The data register has its own shadow, so
  // its bytes start from zero.
  port_.SetPin(16, false);
  port_.SetPin(2, true);
  port_.SetPin(9, true);
  port_.SetPin(2, false);
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{
                          {0x37A, 1, 0x0D}, {0x37A, 1, 0x09}, {0x378, 1, 0x01}, {0x378, 1, 0x81}, {0x378, 1, 0x80}}));
}

TEST_F(ZelPortPinsTest, BusyIsInverted) {
  SimulatedPortSpace().SetInput(0x379, 0x80);
  EXPECT_FALSE(port_.GetPin(11));
  EXPECT_FALSE(port_.GetLPTBusy());
  SimulatedPortSpace().SetInput(0x379, 0x00);
  EXPECT_TRUE(port_.GetPin(11));
}

// The calls share the control shadow, so their order fixes the bytes: the 0x04 left by LPTInit is
// still set when auto feed adds 0x02, giving 0x06.
TEST_F(ZelPortPinsTest, LineOperationsPulseAndSetTheirPins) {
  port_.LPTStrobe();
  port_.LPTInit();
  port_.LPTAutofd(true);
  port_.LPTSlctIn();
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{
                          {0x37A, 1, 0x01}, {0x37A, 1, 0x00},  // strobe: pin 1 low, then high
                          {0x37A, 1, 0x00}, {0x37A, 1, 0x04},  // initialise: pin 16 low, then high
                          {0x37A, 1, 0x06},                    // auto feed on: pin 14 low
                          {0x37A, 1, 0x02}, {0x37A, 1, 0x02},  // pin 16 low, then select-in bit cleared
                      }));
}

TEST_F(ZelPortPinsTest, StatusLinesReadAsTheirNamesSay) {
  struct Case {
    BYTE status;
    bool ack, busy, paperEnd, select, error;
  };
  // Paper end is the one line reported when its bit is set; the other four are reported when
  // theirs is clear. 0xF8 sets all five bits.
  const Case cases[] = {
      {0x00, true, true, false, true, true},
      {0xF8, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.status));
    SimulatedPortSpace().SetInput(0x379, c.status);
    EXPECT_EQ(port_.GetLPTAckwl(), c.ack);
    EXPECT_EQ(port_.GetLPTBusy(), c.busy);
    EXPECT_EQ(port_.GetLPTPaperEnd(), c.paperEnd);
    EXPECT_EQ(port_.GetLPTSlct(), c.select);
    EXPECT_EQ(port_.GetLPTError(), c.error);
  }
}

}  // namespace
