#include "imaging/model/raster/MemoryMapped.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/rtl/files/TempFiles.h"
#include "tests/support/RasterStorage.h"

namespace {

using model_test::TempFolderTest;

using MemoryMapped = TempFolderTest;

using model_test::HeldFiles;
using model_test::HeldFileSize;

// A connection on the loopback whose sending end, once closed, stays in close until the
// receiving end reads: it lingers, with its queue full and nobody reading. Given to the
// background closer, it holds that thread up until Release.
class TStalledClose {
 public:
  TStalledClose() {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(listener, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    EXPECT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(listener, 1), 0);
    EXPECT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    sender_ = ::socket(AF_INET, SOCK_STREAM, 0);
    ::setsockopt(sender_, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    EXPECT_EQ(::connect(sender_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    receiver_ = ::accept(listener, nullptr, nullptr);
    ::close(listener);
    EXPECT_GE(receiver_, 0);
    const int flags = ::fcntl(sender_, F_GETFL);
    ::fcntl(sender_, F_SETFL, flags | O_NONBLOCK);
    const std::vector<char> chunk(small, 'x');
    while (::send(sender_, chunk.data(), chunk.size(), MSG_NOSIGNAL) > 0) {
    }
    ::fcntl(sender_, F_SETFL, flags);
    const linger waits{1, kLingerSeconds};
    EXPECT_EQ(::setsockopt(sender_, SOL_SOCKET, SO_LINGER, &waits, sizeof waits), 0);
  }
  ~TStalledClose() { ::close(receiver_); }
  TStalledClose(const TStalledClose&) = delete;
  TStalledClose& operator=(const TStalledClose&) = delete;

  int Sender() const { return sender_; }
  // Reads to the end of the connection, which the sender's close reaches once all is read.
  void Release() {
    std::vector<char> buffer(65536);
    while (::read(receiver_, buffer.data(), buffer.size()) > 0) {
    }
  }

 private:
  // Only a bound for a test that fails: Release ends the close long before.
  static constexpr int kLingerSeconds = 60;
  int sender_ = -1;
  int receiver_ = -1;
};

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

// The last close of a large file gives its space back, a good part of a second for a file of
// gigabytes, which the one who frees it (a view being freed) must not wait for: DeAllocate
// leaves it to the background thread. That thread is held up here, so a large file is still
// held when DeAllocate has returned, and closed once the thread gets to it; a smaller one is
// closed at once.
TEST_F(MemoryMapped, TheLastCloseOfALargeFileIsLeftToTheBackground) {
  struct Case {
    std::uint64_t size;
    bool leftToTheBackground;
  };
  constexpr std::uint64_t kLarge = TRKMemoryMapped::kBackgroundCloseBytes;
  for (const Case c : {Case{kLarge - 65536, false}, Case{kLarge, true}}) {
    SCOPED_TRACE(c.size);
    TStalledClose stalled;
    CloseInBackground(stalled.Sender());
    TRKMemoryMapped mapped;
    ASSERT_TRUE(mapped.AllocateFile("", LowDword(c.size), HighDword(c.size)));
    const std::string name = mapped.FileName();
    ASSERT_NE(mapped.Map(0, 0, 65536), nullptr);
    EXPECT_TRUE(mapped.DeAllocate());
    EXPECT_FALSE(mapped.IsAllocated());
    EXPECT_EQ(HeldFiles(name).size(), c.leftToTheBackground ? 1u : 0u);
    stalled.Release();
    WaitForBackgroundCloses();
    EXPECT_TRUE(HeldFiles(name).empty());
  }
}

// A child forked once the background thread runs has a copy of the closer but not its
// thread: it closes a large file at once, and its normal end, which frees the closer, does
// not wait for a thread it does not have.
TEST_F(MemoryMapped, AChildForkedAfterTheBackgroundThreadStartedClosesAtOnceAndEnds) {
  CloseInBackground(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  WaitForBackgroundCloses();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TRKMemoryMapped mapped;
    const std::uint64_t size = TRKMemoryMapped::kBackgroundCloseBytes;
    if (!mapped.AllocateFile("", LowDword(size), HighDword(size))) std::_Exit(2);
    const std::string name = mapped.FileName();
    if (!mapped.DeAllocate()) std::_Exit(3);
    WaitForBackgroundCloses();
    std::exit(HeldFiles(name).empty() ? 0 : 4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
