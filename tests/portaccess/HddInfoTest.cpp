#include "portaccess/HddInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

// Identify data with the given words set (little-endian words).
std::array<BYTE, 512> Identify(std::initializer_list<std::pair<int, WORD>> words) {
  std::array<BYTE, 512> data{};
  for (const auto& [n, value] : words) {
    data[2 * n] = static_cast<BYTE>(value);
    data[2 * n + 1] = static_cast<BYTE>(value >> 8);
  }
  return data;
}

// Fields of the packed record are compared as values (+), never bound by reference.
TEST(HddInfoTest, FieldsComeFromTheirWords) {
  auto data = Identify({{1, 16383}, {3, 16}, {6, 63}, {20, 3}, {21, 0x0400}, {22, 4}, {47, 0x8010}, {48, 1}});
  // "DRIVE 7" in the model, two characters per word with the first in the high byte.
  const char* model = "DRIVE 7 ";
  for (int i = 0; i < 8; i += 2) {
    data[2 * (27 + i / 2)] = static_cast<BYTE>(model[i + 1]);
    data[2 * (27 + i / 2) + 1] = static_cast<BYTE>(model[i]);
  }
  data[2 * 10] = '2';
  data[2 * 10 + 1] = '1';
  data[2 * 23] = 'B';
  data[2 * 23 + 1] = 'A';
  THDDInfo info{};
  FillHddInfo(data.data(), info);
  EXPECT_EQ(info.Model.Length, 40);
  EXPECT_EQ(info.Model.Str(), std::string("DRIVE 7 ") + std::string(32, '\0'));
  EXPECT_EQ(info.SerialNumber.Str(), std::string("12") + std::string(18, '\0'));
  EXPECT_EQ(info.Revision.Str(), std::string("AB") + std::string(6, '\0'));
  EXPECT_FALSE(+info.NoDoubleWordIO);
  EXPECT_EQ(+info.BufferType, 3);
  EXPECT_EQ(+info.BufferSize, 0x0400 * 512);
  EXPECT_EQ(+info.EccBytes, 4);
  EXPECT_EQ(+info.MaxMultiple, 0x8010);
  EXPECT_EQ(+info.Cylinders, 16383);
  EXPECT_EQ(+info.Heads, 16);
  EXPECT_EQ(+info.SectorsPerTrack, 63);
}

TEST(HddInfoTest, IsAPackedRecordOfShortStrings) {
  const auto data = Identify({{21, 1}, {6, 0x0102}});
  THDDInfo info;
  std::memset(&info, 0xCC, sizeof info);
  FillHddInfo(data.data(), info);
  const auto* bytes = reinterpret_cast<const BYTE*>(&info);
  EXPECT_EQ(bytes[0], 40);   // Model length
  EXPECT_EQ(bytes[41], 20);  // SerialNumber length
  EXPECT_EQ(bytes[62], 8);   // Revision length
  EXPECT_EQ(bytes[71], 1);   // NoDoubleWordIO: word 48 is 0
  EXPECT_EQ(std::vector<BYTE>(bytes + 74, bytes + 78), (std::vector<BYTE>{0x00, 0x02, 0x00, 0x00}));  // 512
  EXPECT_EQ(std::vector<BYTE>(bytes + 86, bytes + 88), (std::vector<BYTE>{0x02, 0x01}));
}

}  // namespace
