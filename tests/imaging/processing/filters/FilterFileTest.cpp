/*
 * Checks that a 3 x 3 filter is saved as an exact sequence of bytes and read back the same.
 * Loading has two ways to fail: bad contents return false and leave the filter alone, while a file
 * that cannot be opened raises.
 */
#include "imaging/processing/filters/FilterFile.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/rtl/files/FileStream.h"
#include "tests/support/ImageTools.h"

namespace {

// A kernel and its file, byte by byte: the mark 1, 3, 3, nine little-endian weights row by
// row, then the divisor.
const TGraphFilter kKernel{{{1, -2, 3}, {-4, 5, -6}, {7, -8, 0x01020304}}, -1};
// The length 43 is 3 mark bytes, 9 * 4 for the weights and 4 for the divisor. It must be passed,
// as the string would otherwise end at the first zero byte.
const std::string kKernelFile(
    "\x01\x03\x03"
    "\x01\x00\x00\x00\xfe\xff\xff\xff\x03\x00\x00\x00"
    "\xfc\xff\xff\xff\x05\x00\x00\x00\xfa\xff\xff\xff"
    "\x07\x00\x00\x00\xf8\xff\xff\xff\x04\x03\x02\x01"
    "\xff\xff\xff\xff",
    43);

bool SameFilter(const TGraphFilter& a, const TGraphFilter& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(FilterFile, WritesTheExactBytesAndReadsThemBack) {
  image_tools::ToolDir dir;
  SaveFilterToFile(dir / "k.flt", kKernel);
  EXPECT_EQ(image_tools::ReadFile(dir / "k.flt"), kKernelFile);
  // Loading is tested on bytes written here, so it does not depend on SaveFilterToFile.
  image_tools::WriteFile(dir / "given.flt", kKernelFile);
  TGraphFilter read = RKFiltPres[fpNone];
  ASSERT_TRUE(LoadFilterFromFile(dir / "given.flt", read));
  EXPECT_TRUE(SameFilter(read, kKernel));
}

TEST(FilterFile, RefusesAFileThatIsNoFilterOrEndsShort) {
  image_tools::ToolDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"wrong mark", "\x01\x03\x04" + kKernelFile.substr(3)},
      {"mark only", kKernelFile.substr(0, 3)},
      {"one byte short", kKernelFile.substr(0, 42)},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    image_tools::WriteFile(dir / "bad.flt", c.bytes);
    // Starting from a known preset shows whether a refused file has changed part of the filter.
    TGraphFilter read = RKFiltPres[LowPass2];
    EXPECT_FALSE(LoadFilterFromFile(dir / "bad.flt", read)) << c.name;
    EXPECT_TRUE(SameFilter(read, RKFiltPres[LowPass2])) << c.name;
  }
}

TEST(FilterFile, AMissingFileRaises) {
  image_tools::ToolDir dir;
  TGraphFilter read{};
  EXPECT_THROW(LoadFilterFromFile(dir / "missing.flt", read), EFOpenError);
  EXPECT_THROW(SaveFilterToFile(dir / "no/such.flt", kKernel), EFCreateError);
}
