// Temporary files, file mappings and memory figures.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/rtl/files/FileMapping.h"
#include "platform/rtl/files/TempFiles.h"
#include "platform/rtl/memory/MemoryStatus.h"
#include "tests/platform/rtl/RtlTestSupport.h"

namespace {

TEST(TempFiles, TempPathEndsInASlashAndReportsTheSizeItNeeds) {
  rtl_test::TempDir dir;
  ASSERT_TRUE(dir.Valid());
  std::string folder = dir / "";
  // The trailing slash is taken off so that the check below shows GetTempPath adding it.
  folder.pop_back();
  setenv("TMPDIR", folder.c_str(), 1);
  char buffer[MAX_PATH];
  DWORD length = GetTempPath(MAX_PATH, buffer);
  EXPECT_EQ(std::string(buffer), folder + "/");
  // On success the length leaves out the closing zero. For a buffer that is too small the result
  // is the size needed with that zero, hence + 1 here and + 2 below, and the buffer stays as it
  // was.
  EXPECT_EQ(length, folder.size() + 1);
  char small[4] = "abc";
  EXPECT_EQ(GetTempPath(sizeof(small), small), folder.size() + 2);
  EXPECT_STREQ(small, "abc");
  unsetenv("TMPDIR");
  ASSERT_GT(GetTempPath(MAX_PATH, buffer), 0u);
  EXPECT_STREQ(buffer, "/tmp/");
}

TEST(TempFiles, TempFileNamesAreNewFilesWithThePrefix) {
  rtl_test::TempDir dir;
  char first[MAX_PATH];
  char second[MAX_PATH];
  // The file is created along with its name, which keeps the second call from getting the same
  // one.
  ASSERT_NE(GetTempFileName((dir / "").c_str(), "rastek", 0, first), 0u);
  ASSERT_NE(GetTempFileName((dir / "").c_str(), "rastek", 0, second), 0u);
  EXPECT_NE(std::string(first), std::string(second));
  for (const char* name : {first, second}) {
    std::filesystem::path path(name);
    EXPECT_EQ(path.filename().string().rfind("rastek", 0), 0u) << name;
    EXPECT_TRUE(std::filesystem::exists(path));
  }
  EXPECT_EQ(GetTempFileName((dir / "missing").c_str(), "rastek", 0, first), 0u);
  // The buffer still held the first name, so a failure has to clear it or a caller could use an
  // old file.
  EXPECT_STREQ(first, "");
}

class MappedFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.Valid());
    fd_ = ::open((dir_ / "map.bin").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd_, 0);
    // Three granules leave room for a view at a nonzero offset and for requests that run just past
    // the end.
    ASSERT_EQ(::ftruncate(fd_, 3 * kAllocationGranularity), 0);
  }
  void TearDown() override { ::close(fd_); }
  rtl_test::TempDir dir_;
  int fd_ = -1;
};

TEST_F(MappedFile, ViewsShareTheFileAndOutliveTheirMappingHandle) {
  HANDLE mapping = CreateFileMapping(fd_, nullptr, PAGE_READWRITE, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  auto* a = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, kAllocationGranularity, 16));
  // A size of 0 maps everything from the offset to the end, so the other view appears in this one
  // at one granule.
  auto* b = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  // The views keep the mapping's memory alive, so the handle may be closed first.
  EXPECT_TRUE(CloseFileMapping(mapping));
  std::strcpy(a, "shared");
  EXPECT_STREQ(b + kAllocationGranularity, "shared");
  EXPECT_TRUE(UnmapViewOfFile(a));
  // A view can be released once; the address is no longer known after that.
  EXPECT_FALSE(UnmapViewOfFile(a));
  EXPECT_TRUE(UnmapViewOfFile(b));
}

TEST_F(MappedFile, RequestsOutsideTheRulesAreRefused) {
  // The file has three granules, and asking for four is refused instead of growing it.
  EXPECT_EQ(CreateFileMapping(fd_, nullptr, PAGE_READWRITE, 0, 4 * kAllocationGranularity, nullptr), nullptr);
  EXPECT_EQ(CreateFileMapping(-1, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
  HANDLE readOnly = CreateFileMapping(fd_, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(readOnly, nullptr);
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_WRITE, 0, 0, 16), nullptr);
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_READ, 0, 4096, 16), nullptr);  // not on a 64 KiB boundary
  // The last granule starts at 2, so one byte more than a granule goes past the end.
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_READ, 0, 2 * kAllocationGranularity, kAllocationGranularity + 1),
            nullptr);
  // The third argument is the high half of the offset, so 1 means 4 GiB, far outside the file.
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_READ, 1, 0, 16), nullptr);
  EXPECT_TRUE(CloseFileMapping(readOnly));
  EXPECT_FALSE(CloseFileMapping(readOnly));
  EXPECT_EQ(MapViewOfFile(readOnly, FILE_MAP_READ, 0, 0, 16), nullptr);
}

TEST(MemoryStatus, FiguresAreCappedAtTwoGibibytes) {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  // The structure is eight 32-bit fields, 32 bytes.
  EXPECT_EQ(status.dwLength, 32u);
  EXPECT_GT(status.dwAvailPhys, 0u);
  // The cap is 2 GiB less one byte, the largest value that stays positive in a signed 32-bit
  // number.
  EXPECT_LE(status.dwAvailPhys, 0x7FFFFFFFu);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
}

}  // namespace
