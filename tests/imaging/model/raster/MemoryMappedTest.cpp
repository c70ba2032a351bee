#include "imaging/model/raster/MemoryMapped.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tests/support/RasterStorage.h"

namespace {

using model_test::TempFolderTest;

using MemoryMapped = TempFolderTest;

using model_test::HeldFiles;
using model_test::HeldFileSize;

TEST_F(MemoryMapped, TemporaryFilesLeaveTheFolderAsSoonAsTheyAreOpen) {
  TRKMemoryMapped mapped;
  EXPECT_FALSE(mapped.IsAllocated());
  ASSERT_TRUE(mapped.AllocateFile("", 100000, 0));
  EXPECT_TRUE(mapped.IsAllocated());
  std::filesystem::path file(mapped.FileName());
  EXPECT_EQ(file.parent_path(), folder_);
  EXPECT_EQ(file.filename().string().rfind("rastek", 0), 0u);
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
  EXPECT_EQ(HeldFileSize(file), 100000u);
  EXPECT_TRUE(mapped.DeAllocate());
  EXPECT_FALSE(mapped.IsAllocated());
  EXPECT_TRUE(HeldFiles(file.string()).empty());
  EXPECT_FALSE(mapped.DeAllocate());
}

// A named file is the caller's: it stays in its folder until it is released.
TEST_F(MemoryMapped, NamedFilesStayUntilReleased) {
  const std::filesystem::path file = folder_ / "named";
  TRKMemoryMapped mapped;
  ASSERT_TRUE(mapped.AllocateFile(file.string(), 10, 0));
  EXPECT_EQ(std::filesystem::file_size(file), 10u);
  EXPECT_TRUE(mapped.DeAllocate());
  EXPECT_FALSE(std::filesystem::exists(file));
}

// Killed while it holds a large raster in a temporary file, a program leaves no file.
TEST_F(MemoryMapped, AKilledHolderLeavesNothingBehind) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TRKMemoryMapped mapped;
    const char done = mapped.AllocateFile("", 1 << 20, 0) ? 'y' : 'n';
    (void)!::write(ready[1], &done, 1);
    ::pause();
    std::_Exit(0);
  }
  char done = 0;
  EXPECT_EQ(::read(ready[0], &done, 1), 1);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]), ::close(ready[1]);
  EXPECT_EQ(done, 'y');
  EXPECT_TRUE(std::filesystem::is_empty(folder_));
}

TEST_F(MemoryMapped, MissingFoldersAreCreated) {
  DefTEMPPATH = (folder_ / "a" / "b").string();
  TRKMemoryMapped mapped;
  ASSERT_TRUE(mapped.AllocateFile("", 10, 0));
  EXPECT_EQ(std::filesystem::path(mapped.FileName()).parent_path(), folder_ / "a" / "b");
  mapped.DeAllocate();
  std::filesystem::remove_all(folder_ / "a");
}

TEST_F(MemoryMapped, FailuresLeaveNoFileBehind) {
  TRKMemoryMapped mapped;
  // A size beyond any file system's reach.
  EXPECT_FALSE(mapped.AllocateFile("", 0, 0x7FFFFFFF));
  EXPECT_FALSE(mapped.IsAllocated());
  DefTEMPPATH = "/proc/no-such-folder";
  EXPECT_FALSE(mapped.AllocateFile("", 10, 0));
  EXPECT_FALSE(mapped.AllocateFile((folder_ / "missing" / "x").string(), 10, 0));
  EXPECT_EQ(mapped.Map(0, 0, 10), nullptr);
}

TEST_F(MemoryMapped, ViewsAreReleasedWithTheObjectEvenWhenStillMapped) {
  std::string name;
  {
    TRKMemoryMapped mapped;
    ASSERT_TRUE(mapped.AllocateFile("", 200000, 0));
    name = mapped.FileName();
    ASSERT_NE(mapped.Map(0, 65536, 100), nullptr);
    ASSERT_NE(mapped.Map(0, 0, 200000), nullptr);
    EXPECT_EQ(mapped.Map(0, 4096, 10), nullptr);  // not on a 64 KiB boundary
  }
  EXPECT_TRUE(HeldFiles(name).empty());
}

TEST_F(MemoryMapped, CopyToMovesEveryByteAcrossChunks) {
  const std::uint64_t size = 2 * TRKMemoryMapped::kCopyChunk + 12345;
  TRKMemoryMapped from, to;
  ASSERT_TRUE(from.AllocateFile("", static_cast<DWORD>(size), 0));
  ASSERT_TRUE(to.AllocateFile("", static_cast<DWORD>(size), 0));
  auto* bytes = static_cast<std::uint8_t*>(from.Map(0, 0, size));
  for (std::uint64_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  EXPECT_TRUE(from.CopyTo(to, 0, 0, size));
  auto* copied = static_cast<std::uint8_t*>(to.Map(0, 0, size));
  EXPECT_EQ(std::memcmp(bytes, copied, size), 0);
}

TEST_F(MemoryMapped, ReAllocateGrowsButDoesNotShrinkUnderMappedViews) {
  TRKMemoryMapped mapped;
  EXPECT_FALSE(mapped.ReAllocateFile(10, 0));
  ASSERT_TRUE(mapped.AllocateFile("", 70000, 0));
  void* view = mapped.Map(0, 0, 70000);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(mapped.ReAllocateFile(100, 0));
  EXPECT_TRUE(mapped.ReAllocateFile(140000, 0));
  EXPECT_NE(mapped.Map(0, 65536, 140000 - 65536), nullptr);
  mapped.UnMapAll();
  EXPECT_TRUE(mapped.ReAllocateFile(100, 0));
  EXPECT_EQ(HeldFileSize(mapped.FileName()), 100u);
}

// A file that grows in steps has all of its space reserved, so that a write into a view can
// never find the disk full, and keeps what was written before each step.
TEST_F(MemoryMapped, GrowingReservesTheWholeFileAndKeepsItsBytes) {
  TRKMemoryMapped mapped;
  ASSERT_TRUE(mapped.AllocateFile("", 65536, 0));
  auto* first = static_cast<std::uint8_t*>(mapped.Map(0, 0, 65536));
  ASSERT_NE(first, nullptr);
  std::memset(first, 0x5a, 65536);
  mapped.UnMapAll();
  for (DWORD size = 2 * 65536; size <= 6 * 65536; size += 65536) ASSERT_TRUE(mapped.ReAllocateFile(size, 0));
  ASSERT_EQ(HeldFiles(mapped.FileName()).size(), 1u);
  struct stat info {};
  ASSERT_EQ(::stat(HeldFiles(mapped.FileName()).front().c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 6 * 65536);
  EXPECT_GE(static_cast<std::int64_t>(info.st_blocks) * 512, 6 * 65536);
  const auto* bytes = static_cast<const std::uint8_t*>(mapped.Map(0, 0, 6 * 65536));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(std::count(bytes, bytes + 65536, 0x5a), 65536);
  EXPECT_EQ(std::count(bytes + 65536, bytes + 6 * 65536, 0), 5 * 65536);
}

// Windowed requests see the same bytes as plain views, at any offset: inside one window,
// across the start of the next one, and up to the end of the file.
TEST_F(MemoryMapped, WindowedBytesAreTheFilesBytesAtAnyOffset) {
  const std::uint64_t size = TRKMemoryMapped::kWindowSize + 100000;
  TRKMemoryMapped mapped;
  ASSERT_TRUE(mapped.AllocateFile("", LowDword(size), HighDword(size)));
  const std::uint64_t offsets[] = {0, 70000, TRKMemoryMapped::kWindowSize - 3, size - 10};
  for (std::uint64_t offset : offsets) {
    SCOPED_TRACE(offset);
    const std::uint64_t base = offset / 65536 * 65536;
    auto* plain = static_cast<std::uint8_t*>(mapped.Map(HighDword(base), LowDword(base), offset - base + 10));
    ASSERT_NE(plain, nullptr);
    for (int i = 0; i < 10; ++i) plain[offset - base + i] = static_cast<std::uint8_t>(offset + i * 17);
    auto* windowed = static_cast<std::uint8_t*>(mapped.MapWindowed(offset, 10));
    ASSERT_NE(windowed, nullptr);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(windowed[i], static_cast<std::uint8_t>(offset + i * 17)) << i;
    windowed[9] = 0xA5;  // and writes reach the file
    EXPECT_EQ(plain[offset - base + 9], 0xA5);
    mapped.UnMap(plain);
  }
  EXPECT_EQ(mapped.MapWindowed(size - 9, 10), nullptr);  // past the end
  EXPECT_EQ(mapped.MapWindowed(size + 65536, 1), nullptr);
}

TEST_F(MemoryMapped, NearbyRequestsShareOneWindow) {
  TRKMemoryMapped mapped;
  ASSERT_TRUE(mapped.AllocateFile("", 300000, 0));
  auto* first = static_cast<std::uint8_t*>(mapped.MapWindowed(1000, 500));
  auto* second = static_cast<std::uint8_t*>(mapped.MapWindowed(250000, 500));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(second, first + 249000);
  mapped.DeAllocate();
  EXPECT_EQ(mapped.MapWindowed(1000, 500), nullptr);
}

// Windows reach only as far as the file did when they were mapped, and do not hold it at
// its size: a resize releases them.
TEST_F(MemoryMapped, ReAllocateReleasesTheWindows) {
  TRKMemoryMapped mapped;
  ASSERT_TRUE(mapped.AllocateFile("", 70000, 0));
  ASSERT_NE(mapped.MapWindowed(60000, 100), nullptr);
  ASSERT_TRUE(mapped.ReAllocateFile(140000, 0));
  auto* tail = static_cast<std::uint8_t*>(mapped.MapWindowed(139990, 10));
  ASSERT_NE(tail, nullptr);
  tail[9] = 7;
  EXPECT_TRUE(mapped.ReAllocateFile(100, 0));
  EXPECT_EQ(HeldFileSize(mapped.FileName()), 100u);
}

// A size the file cannot take leaves the file, its bytes, its mapping and its views as
// they were.
TEST_F(MemoryMapped, FailedReAllocateKeepsTheFileAndItsViews) {
  constexpr std::size_t kSize = 70000;
  TRKMemoryMapped mapped;
  ASSERT_TRUE(mapped.AllocateFile("", kSize, 0));
  auto* view = static_cast<std::uint8_t*>(mapped.Map(0, 0, kSize));
  ASSERT_NE(view, nullptr);
  for (std::size_t i = 0; i < kSize; ++i) view[i] = static_cast<std::uint8_t>(i * 13 + i / 253);
  const std::vector<std::uint8_t> bytes(view, view + kSize);
  EXPECT_FALSE(mapped.ReAllocateFile(0, 0x7FFFFFFF));  // beyond any file system's reach
  EXPECT_FALSE(mapped.ReAllocateFile(0, 0));           // an empty file has no mapping
  ASSERT_TRUE(mapped.IsAllocated());
  EXPECT_EQ(HeldFileSize(mapped.FileName()), kSize);
  EXPECT_EQ(std::vector<std::uint8_t>(view, view + kSize), bytes);
  mapped.UnMapAll();
  EXPECT_FALSE(mapped.ReAllocateFile(0, 0));
  auto* again = static_cast<std::uint8_t*>(mapped.Map(0, 0, kSize));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(std::vector<std::uint8_t>(again, again + kSize), bytes);
  EXPECT_TRUE(mapped.ReAllocateFile(140000, 0));
}

}  // namespace
