// The one way files are saved: what replaces a file, what a device or FIFO gets, and what an
// unfinished or refused save leaves.

#include "platform/rtl/files/SafeFileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/FileBytes.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ToolDir.h"

namespace {

void Save(const std::string& Path, const std::string& Text) {
  SaveFileSafely(Path, [&](TStream& s) { s.WriteBuffer(Text.data(), static_cast<std::int32_t>(Text.size())); });
}

mode_t ModeOf(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SafeFileStream, AReplacementKeepsThePermissionsAndANewFileGetsTheUsualOnes) {
  ToolDir dir;
  const std::string path = dir / "a.txt";
  Save(path, "old");
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(ModeOf(path), 0666 & ~mask);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  Save(path, "new");
  EXPECT_EQ(ReadFile(path), "new");
  EXPECT_EQ(ModeOf(path), 0640u);
}

TEST(SafeFileStream, AnUnfinishedSaveLeavesTheOldFileAndNoTemporaryOne) {
  ToolDir dir;
  const std::string path = dir / "a.txt";
  Save(path, "old");
  {
    TSafeFileStream stream(path);
    stream.WriteBuffer("new", 3);
  }
  EXPECT_THROW(SaveFileSafely(path, [](TStream& s) {
                 s.WriteBuffer("new", 3);
                 throw EWriteError("the writer gave up");
               }),
               EWriteError);
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FolderNames(dir / "").size(), 1u);
}

TEST(SafeFileStream, AFolderOrAMissingFolderIsRefusedWithTheNameAndTheReason) {
  ToolDir dir;
  const std::string folder = dir / "folder", missing = dir / "missing/a.txt";
  std::filesystem::create_directory(folder);
  const std::string isFolder = Raised([&] { Save(folder, "x"); });
  EXPECT_NE(isFolder.find(folder), std::string::npos);
  EXPECT_NE(isFolder.find(std::strerror(EISDIR)), std::string::npos);
  const std::string noFolder = Raised([&] { Save(missing, "x"); });
  EXPECT_NE(noFolder.find(missing), std::string::npos);
  EXPECT_NE(noFolder.find(std::strerror(ENOENT)), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST(SafeFileStream, AFifoIsWrittenDirectlyAndStays) {
  ToolDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = ReadFile(fifo); });
  Save(fifo, "through the pipe");
  reader.join();
  EXPECT_EQ(got, "through the pipe");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(FolderNames(dir / "").size(), 1u);
}

}  // namespace
