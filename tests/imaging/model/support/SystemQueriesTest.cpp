// Version tests, the processor test and the AVI library flag.
#include "imaging/model/support/SystemQueries.h"

#include <gtest/gtest.h>

#include "imaging/model/support/AviFileInit.h"

namespace {

// Feeds hand-made Windows version records to the version tests, then asks the same questions about
// the running system. Each record differs in platform, major and minor number, so a test that
// ignores one of the three fails some row. The last tests read the processor's MMX support and a
// global AVI flag.
struct VersionCase {
  const char* name;
  DWORD platform, major, minor;
  bool win2000MeXp, xp, is98;
};

// googletest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// when a case fails.
[[maybe_unused]] void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionTestsTest : public testing::TestWithParam<VersionCase> {};

TEST_P(VersionTestsTest, JudgeTheRecord) {
  const VersionCase& c = GetParam();
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof(version);
  version.dwPlatformId = c.platform;
  version.dwMajorVersion = c.major;
  version.dwMinorVersion = c.minor;
  EXPECT_EQ(RKIs_Win2000_ME_XP(version), c.win2000MeXp);
  EXPECT_EQ(RKIs_XP(version), c.xp);
  EXPECT_EQ(RKIs_98(version), c.is98);
}

constexpr DWORD kNt = VER_PLATFORM_WIN32_NT;
constexpr DWORD k9x = VER_PLATFORM_WIN32_WINDOWS;

// Rows sit on both sides of each limit: NT counts from 5.0 up, the 9x family only at 4.90; XP is
// exactly NT 5.1 and 98 exactly 9x 4.10. The same numbers under the other platform must fail.
INSTANTIATE_TEST_SUITE_P(
    SystemQueries, VersionTestsTest,
    testing::Values(VersionCase{"Nt40", kNt, 4, 0, false, false, false},
                    VersionCase{"Nt50", kNt, 5, 0, true, false, false},
                    VersionCase{"Nt51", kNt, 5, 1, true, true, false},
                    VersionCase{"Nt52", kNt, 5, 2, true, false, false},
                    VersionCase{"Nt61", kNt, 6, 1, true, false, false},
                    VersionCase{"Nt410", kNt, 4, 10, false, false, false},
                    VersionCase{"Nt490", kNt, 4, 90, false, false, false},
                    VersionCase{"Win9x40", k9x, 4, 0, false, false, false},
                    VersionCase{"Win9x410", k9x, 4, 10, false, false, true},
                    VersionCase{"Win9x490", k9x, 4, 90, true, false, false},
                    VersionCase{"Win9x51", k9x, 5, 1, false, false, false},
                    VersionCase{"OtherPlatform51", 0, 5, 1, false, false, false}),
    [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// The platform layer reports the NT family at version 6.1.
TEST(SystemQueriesTest, VersionTestsOfThisSystem) {
  // Without an argument the running system is judged: 6.1 is past 5.0 but is not 5.1.
  EXPECT_TRUE(RKIs_Win2000_ME_XP());
  EXPECT_FALSE(RKIs_XP());
  EXPECT_FALSE(RKIs_98());
}

TEST(SystemQueriesTest, MMXIsPresentExactlyOnX86) {
#if defined(__i386__) || defined(__x86_64__)
  // Every x86-64 processor has MMX; a 32-bit test host is one of them too.
  EXPECT_TRUE(RKMMXSupported());
#else
  EXPECT_FALSE(RKMMXSupported());
#endif
}

// The flag is global, so this holds only while no earlier test in the same process sets it.
TEST(SystemQueriesTest, AviLibraryIsNotInitialisedAtStart) { EXPECT_FALSE(gAVIFILEinit); }

}  // namespace
