/*
 * Drives a simulated port driver through DeviceIoControl and checks the returned bytes and count,
 * the last error and the log of port writes. The fixture installs and starts the driver's service
 * and then opens its device, which the requests need. Single-port and mapping requests go through
 * Send, which passes a 48-byte record as both input and output; block, batch and identify requests
 * pass buffers with layouts of their own. Refused requests must leave the write log as it was.
 */
#include <array>
#include <cstring>

#include "platform/rtl/core/WinError.h"
#include "platform/svc/FileApi.h"
#include "platform/svc/PortDriverProtocol.h"
#include "platform/svc/WinIoCtl.h"
#include "platform/svc/WinSvc.h"
#include "tests/platform/svc/SvcTestSupport.h"

namespace {

using Record = std::array<BYTE, 48>;

// Function numbers start at 0x800, so Code(12) carries function 0x80C and comes to 0x80002030. The
// method fills the lowest two bits, which are 0 for METHOD_BUFFERED.
DWORD Code(DWORD n) { return CTL_CODE(0x8000, 0x800 + n, METHOD_BUFFERED, FILE_ANY_ACCESS); }

// Stores the low byte first whatever the host's byte order: 0x378 becomes 78 03 00 00.
void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}
// The top byte is widened to DWORD before the shift, because as an int a value of 0x80 or more
// would be shifted into the sign bit.
DWORD Get32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<DWORD>(p[3]) << 24; }

// The port driver started from its installed image and opened.
class DeviceIoControlTest : public svc_test::SimulatedMachine {
 protected:
  // The bases of the two simulated parallel ports, in the order in which the BIOS table test finds
  // them.
  DeviceIoControlTest() : SimulatedMachine({0x378, 0x278}) {}
  void SetUp() override {
    service_ = svc_test::InstallAndStartPortDriver();
    ASSERT_NE(service_, nullptr);
    device_ = CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(device_, INVALID_HANDLE_VALUE);
  }
  // Undoes SetUp in reverse: the device is closed, the driver stopped, and the service handle
  // closed last.
  void TearDown() override {
    CloseHandle(device_);
    ControlService(service_, SERVICE_CONTROL_STOP, nullptr);
    CloseServiceHandle(service_);
  }

  // Sends the record in place; returns the error (0 on success).
  DWORD Send(DWORD n, Record& record, DWORD* returned = nullptr) {
    DWORD count = 0;
    const BOOL ok = DeviceIoControl(device_, Code(n), record.data(), 48, record.data(), 48, &count, nullptr);
    if (returned != nullptr) *returned = count;
    // The last error is read only after a failure, since a successful call need not reset it.
    return ok ? 0 : GetLastError();
  }

  // GoogleTest runs TearDown even when SetUp stops at a failed assertion, so these starting values
  // are what it then sees.
  HANDLE device_ = INVALID_HANDLE_VALUE;
  SC_HANDLE service_ = nullptr;
};

// Requests 12, 14 and 16 write one, two and four bytes, and 11, 13 and 15 read the same widths.
// The port lies at offset 28 of the record and the value at offset 32.
TEST_F(DeviceIoControlTest, SinglePortAccessesUseTheRecordsPortAndValueFields) {
  Record write{};
  Put32(&write[28], 0x378);
  Put32(&write[32], 0xFFFFFFA5);  // only the low byte is the byte to write
  DWORD returned = 0;
  EXPECT_EQ(Send(12, write, &returned), 0u);
  EXPECT_EQ(returned, 48u);
  Put32(&write[28], 0x278);
  Put32(&write[32], 0x1234);
  EXPECT_EQ(Send(14, write), 0u);
  Put32(&write[32], 0xCAFEF00D);
  EXPECT_EQ(Send(16, write), 0u);
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0xA5}, {0x278, 2, 0x1234}, {0x278, 4, 0xCAFEF00D}}));

  // Port 0x379 is the upper half of a word read at 0x378: 0xA5 from the earlier write and 0x5A
  // from here give 0x5AA5.
  SimulatedPortSpace().SetInput(0x379, 0x5A);
  Record read{};
  Put32(&read[28], 0x378);
  // The byte read has to clear the upper three bytes as well: 0xA5 is expected, not 0xDEADBEA5.
  Put32(&read[32], 0xDEADBEEF);
  EXPECT_EQ(Send(11, read), 0u);
  EXPECT_EQ(Get32(&read[32]), 0xA5u);
  EXPECT_EQ(Send(13, read), 0u);
  EXPECT_EQ(Get32(&read[32]), 0x5AA5u);
  EXPECT_EQ(Send(15, read), 0u);
  EXPECT_EQ(Get32(&read[32]), 0xFF005AA5u);  // control register 0, then an undriven port
}

TEST_F(DeviceIoControlTest, BadRequestsAreRefusedWithoutTouchingThePorts) {
  Record record{};
  Put32(&record[28], 0xFFFF);
  EXPECT_EQ(Send(14, record), ERROR_INVALID_PARAMETER);  // a word at 0xFFFF leaves the port space
  Put32(&record[28], 0x10000);
  // One past the last port, so the number must not be cut to 16 bits and taken for port 0.
  EXPECT_EQ(Send(12, record), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Send(17, record), ERROR_INVALID_FUNCTION);
  // Starts nonzero so that the 0 found after the refusal shows that the call wrote it.
  DWORD returned = 7;
  // Setting the two low bits turns the method into METHOD_NEITHER; the function number is still
  // 12's, so the method counts too.
  EXPECT_FALSE(DeviceIoControl(device_, Code(12) | 3, record.data(), 48, record.data(), 48, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_FUNCTION);
  EXPECT_EQ(returned, 0u);
  EXPECT_FALSE(DeviceIoControl(device_, Code(12), record.data(), 47, record.data(), 48, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  // The record really holds 48 bytes, so this length has to be refused before the input is read.
  EXPECT_FALSE(DeviceIoControl(device_, Code(12), record.data(), 0x200000, record.data(), 48, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(DeviceIoControl(reinterpret_cast<HANDLE>(0x1234), Code(12), record.data(), 48, record.data(), 48,
                               &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_TRUE(Writes().empty());
}

// A block starts with the port and a count, two bytes each, low byte first: 78 03 03 00 means port
// 0x378, three items. The count is in items, not bytes, so the word block with count 2 carries
// four data bytes.
TEST_F(DeviceIoControlTest, BlockTransfersCarryPortAndCountAheadOfTheData) {
  const std::array<BYTE, 7> bytesOut = {0x78, 0x03, 0x03, 0x00, 0x11, 0x22, 0x33};
  std::array<BYTE, 7> block = bytesOut;
  DWORD returned = 9;
  ASSERT_TRUE(DeviceIoControl(device_, Code(19), block.data(), 7, block.data(), 7, &returned, nullptr));
  // A block write hands nothing back, even though an output buffer was given.
  EXPECT_EQ(returned, 0u);
  const std::array<BYTE, 8> wordsOut = {0x78, 0x02, 0x02, 0x00, 0x34, 0x12, 0x78, 0x56};
  std::array<BYTE, 8> words = wordsOut;
  ASSERT_TRUE(DeviceIoControl(device_, Code(21), words.data(), 8, words.data(), 8, &returned, nullptr));
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{
                          {0x378, 1, 0x11}, {0x378, 1, 0x22}, {0x378, 1, 0x33}, {0x278, 2, 0x1234}, {0x278, 2, 0x5678}}));

  // Both items come from the same port rather than from neighbouring ones. The last word written
  // to 0x278 was 0x5678, which leaves 0x78 there, so both 0xEE fillers become 0x78.
  std::array<BYTE, 6> read = {0x78, 0x02, 0x02, 0x00, 0xEE, 0xEE};
  ASSERT_TRUE(DeviceIoControl(device_, Code(18), read.data(), 6, read.data(), 6, &returned, nullptr));
  EXPECT_EQ(returned, 6u);
  EXPECT_EQ(read, (std::array<BYTE, 6>{0x78, 0x02, 0x02, 0x00, 0x78, 0x78}));
  std::array<BYTE, 8> readWords = {0x79, 0x02, 0x02, 0x00};
  ASSERT_TRUE(DeviceIoControl(device_, Code(20), readWords.data(), 8, readWords.data(), 8, &returned, nullptr));
  EXPECT_EQ(readWords, (std::array<BYTE, 8>{0x79, 0x02, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00}));

  // Three bytes behind a four-byte header need 7, and only 6 are passed.
  std::array<BYTE, 6> tooShort = {0x78, 0x03, 0x03, 0x00, 0x11, 0x22};
  EXPECT_FALSE(DeviceIoControl(device_, Code(19), tooShort.data(), 6, tooShort.data(), 6, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
}

// A command takes four bytes: the operation, a value, and the port with its low byte first.
// Operation 1 writes the value, and 2 puts the byte it read in the value's place.
TEST_F(DeviceIoControlTest, BatchRunsEveryCommandInOrderOrNone) {
  std::array<BYTE, 12> batch = {1, 0x42, 0x78, 0x03,   // write 0x42 to 0x378
                                2, 0x00, 0x78, 0x03,   // read 0x378
                                2, 0x00, 0x7A, 0x02};  // read 0x27A
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(device_, Code(10), batch.data(), 12, batch.data(), 12, &returned, nullptr));
  EXPECT_EQ(returned, 12u);
  // The second command's value byte: it sees what the first wrote, which shows the order.
  EXPECT_EQ(batch[5], 0x42);
  EXPECT_EQ(batch[9], 0x00);
  EXPECT_EQ(Writes(), (std::vector<PortWrite>{{0x378, 1, 0x42}}));

  // The first command is valid and the second has an unknown operation. The log still holds one
  // write afterwards, so the batch is checked as a whole before any command runs.
  std::array<BYTE, 8> bad = {1, 0x42, 0x78, 0x03, 9, 0, 0, 0};
  EXPECT_FALSE(DeviceIoControl(device_, Code(10), bad.data(), 8, bad.data(), 8, &returned, nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Writes().size(), 1u);
}

// Request 26 takes a physical address at offset 8 and a length at offset 20, and answers a linear
// address at offset 24; request 27 ends the mapping. The six bytes read through it are three
// words: 0x378, 0x278 and 0.
TEST_F(DeviceIoControlTest, MapsTheBiosParallelPortTableUntilUnmapped) {
  Record record{};
  Put32(&record[8], 0x408);
  Put32(&record[20], 6);
  ASSERT_EQ(Send(26, record), 0u);
  const DWORD linear = Get32(&record[24]);
  ASSERT_NE(linear, 0u);
  BYTE table[6];
  // The record carries 32 bits of address, so in a 64-bit process the mapping has to lie below 4
  // GiB for this pointer to reach it.
  std::memcpy(table, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(linear)), 6);
  EXPECT_EQ(std::vector<BYTE>(table, table + 6), (std::vector<BYTE>{0x78, 0x03, 0x78, 0x02, 0x00, 0x00}));

  // Unmapping must name the length that was mapped, and a refusal keeps the mapping: the correct
  // request still succeeds next.
  Record wrongLength = record;
  Put32(&wrongLength[20], 8);
  EXPECT_EQ(Send(27, wrongLength), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(Send(27, record), 0u);
  EXPECT_EQ(Send(27, record), ERROR_INVALID_PARAMETER);  // already unmapped

  Record outside{};
  Put32(&outside[8], 0xA0000);
  Put32(&outside[20], 6);
  EXPECT_EQ(Send(26, outside), ERROR_INVALID_PARAMETER);
  Put32(&outside[8], 0x408);
  Put32(&outside[20], 0);
  EXPECT_EQ(Send(26, outside), ERROR_INVALID_PARAMETER);
}

TEST_F(DeviceIoControlTest, IdentifyAnswersTheSelectedDrivesData) {
  std::array<BYTE, 512> data{};
  // Marking the first and last bytes makes a shifted or shortened answer show.
  data[0] = 0x40;
  data[511] = 0x7E;
  SimulatedPortSpace().SetDiskIdentify(256, data);
  // The selector is low byte first, so 00 01 00 00 is 256, the drive given data above. Clearing
  // its second byte selects 0, which has none.
  BYTE selector[4] = {0x00, 0x01, 0x00, 0x00};
  std::array<BYTE, 512> out{};
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(device_, Code(30), selector, 4, out.data(), 512, &returned, nullptr));
  EXPECT_EQ(returned, 512u);
  EXPECT_EQ(out, data);
  selector[1] = 0;
  EXPECT_FALSE(DeviceIoControl(device_, Code(30), selector, 4, out.data(), 512, &returned, nullptr));
  EXPECT_EQ(returned, 0u);
}

TEST_F(DeviceIoControlTest, HandlesCloseOnce) {
  HANDLE second = CreateFileA("\\\\.\\MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(second, INVALID_HANDLE_VALUE);
  EXPECT_NE(second, device_);
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_FALSE(CloseHandle(second));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(CreateFileA("\\\\.\\NOSUCH", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(CreateFileA("MARVEXIO", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

}  // namespace
