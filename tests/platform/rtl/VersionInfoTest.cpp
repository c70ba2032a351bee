/*
 * Checks the version record that GetVersionExA fills, and that a wrong size or a null record is
 * refused. The caller has to set dwOSVersionInfoSize first, as the call goes by it.
 */
#include "platform/rtl/settings/VersionInfo.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/core/WinError.h"

namespace {

TEST(GetVersionExA, ReportsTheNtFamilyAtVersion61) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  // A nonzero byte here proves that the empty string seen later was written by the call.
  info.szCSDVersion[0] = 'x';
  ASSERT_NE(GetVersionExA(&info), 0);
  EXPECT_EQ(info.dwOSVersionInfoSize, 148u);
  EXPECT_EQ(info.dwPlatformId, VER_PLATFORM_WIN32_NT);
  EXPECT_EQ(info.dwMajorVersion, 6u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  EXPECT_EQ(info.dwBuildNumber, 7601u);
  EXPECT_EQ(std::string(info.szCSDVersion), "");
}

class GetVersionExARefusesTest : public testing::TestWithParam<DWORD> {};

TEST_P(GetVersionExARefusesTest, ARecordOfAnotherSize) {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = GetParam();
  // Still 99 after the call, so a refused record keeps its contents.
  info.dwMajorVersion = 99;
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetVersionExA(&info), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(info.dwMajorVersion, 99u);
}

// The accepted size is 148: 147 is one byte short, and 156 is the size of the extended record.
INSTANTIATE_TEST_SUITE_P(GetVersionExA, GetVersionExARefusesTest, testing::Values(0u, 147u, 156u));

TEST(GetVersionExA, RefusesNoRecord) {
  SetLastError(ERROR_SUCCESS);
  EXPECT_EQ(GetVersionExA(nullptr), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

}  // namespace
