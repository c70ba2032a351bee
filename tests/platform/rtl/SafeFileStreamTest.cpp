// The one way files are saved: what replaces a file, what a device or FIFO gets, what an
// unfinished or refused save leaves, and the protections of a direct save it keeps.

#include "platform/rtl/files/SafeFileStream.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <functional>
#include <vector>

#include "tests/support/FifoReader.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FullDisk.h"
#include "tests/support/InChild.h"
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
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.Open());
  Save(fifo, "through the pipe");
  EXPECT_EQ(reader.Received(), "through the pipe");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_EQ(FolderNames(dir / ""), std::vector<std::string>{"pipe"});
}

// A writer that patches its header at the end, as TIFF, BMP and AVI writers do; more than a
// pipe holds, so that the reader takes it while it comes.
void SaveWithHeaderPatched(TStream& Stream) {
  const std::string body(200000, 'b');
  Stream.WriteBuffer("....", 4);
  Stream.WriteBuffer(body.data(), static_cast<std::int32_t>(body.size()));
  Stream.SetPosition(0);
  Stream.WriteBuffer("HEAD", 4);
  Stream.Seek(0, soFromEnd);
  Stream.WriteBuffer("end", 3);
}

TEST(SafeFileStream, AWriterThatSeeksBackSendsAFifoWhatItWouldSaveToAFile) {
  ToolDir dir;
  const std::string file = dir / "file", fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  SaveFileSafely(file, SaveWithHeaderPatched);
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.Open());
  SaveFileSafely(fifo, SaveWithHeaderPatched);
  const std::string got = reader.Received();
  EXPECT_EQ(got.size(), ReadFile(file).size());
  EXPECT_TRUE(got == ReadFile(file));
  EXPECT_EQ(FolderNames(dir / ""), (std::vector<std::string>{"file", "pipe"}));
}

// The child's alarm only keeps a hang from stopping the run: a save must fail, not wait.
constexpr unsigned kHangGuardSeconds = 30;

TEST(SafeFileStream, AFifoWithoutAReaderIsRefusedAtOnce) {
  ToolDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string told = InChild([&] { return Raised([&] { Save(fifo, "nobody reads"); }); }, kHangGuardSeconds);
  EXPECT_NE(told.find(fifo), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(ENXIO)), std::string::npos) << told;
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

TEST(SafeFileStream, AReaderThatWentAwayFailsTheSaveAndTheProgramGoesOn) {
  ToolDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string told = InChild(
      [&] {
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return Raised([&] {
          TSafeFileStream stream(fifo);
          ::close(reader);
          stream.WriteBuffer("lost", 4);
          stream.Commit();
        });
      },
      kHangGuardSeconds);
  EXPECT_NE(told.find(fifo), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(EPIPE)), std::string::npos) << told;
}

TEST(SafeFileStream, ADeviceThatRefusesWritesFailsTheSaveAndStays) {
  ToolDir dir;
  const std::string full = dir / "full";
  if (!MakeFullDevice(full)) GTEST_SKIP() << "making a device needs root";
  const std::string told = Raised([&] { Save(full, "no room"); });
  EXPECT_NE(told.find(full), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(ENOSPC)), std::string::npos) << told;
  struct stat st {};
  ASSERT_EQ(::stat(full.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(SafeFileStream, ASeekTheSystemRefusesFailsTheSave) {
  ToolDir dir;
  const std::string path = dir / "a.txt";
  Save(path, "old");
  const std::string told = Raised([&] {
    SaveFileSafely(path, [](TStream& s) {
      s.WriteBuffer("new", 3);
      s.Seek(-8, soFromBeginning);
      s.WriteBuffer("!", 1);
    });
  });
  EXPECT_NE(told.find(path), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(EINVAL)), std::string::npos) << told;
  EXPECT_EQ(ReadFile(path), "old");
  EXPECT_EQ(FolderNames(dir / ""), std::vector<std::string>{"a.txt"});
}

TEST(SafeFileStream, NamesUpToTheFileSystemsLimitAreSavedAndReplaced) {
  for (const std::size_t length : {std::size_t{241}, std::size_t{251}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    ToolDir dir;
    const std::string name(length, 'n'), path = dir / name;
    Save(path, "old");
    Save(path, "new");
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(FolderNames(dir / ""), std::vector<std::string>{name});
  }
}

TEST(SafeFileStream, ALinkLoopIsRefusedAndStays) {
  ToolDir dir;
  const std::string a = dir / "a", b = dir / "b";
  std::filesystem::create_symlink("b", a);
  std::filesystem::create_symlink("a", b);
  const std::string told = Raised([&] { Save(a, "x"); });
  EXPECT_NE(told.find(a), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(ELOOP)), std::string::npos) << told;
  EXPECT_TRUE(std::filesystem::is_symlink(a));
  EXPECT_TRUE(std::filesystem::is_symlink(b));
  EXPECT_EQ(FolderNames(dir / ""), (std::vector<std::string>{"a", "b"}));
}

TEST(SafeFileStream, ADanglingLinkGetsItsTargetMadeAndStays) {
  ToolDir dir;
  const struct {
    const char* name;
    std::string to;  // what the link says
  } cases[] = {
      {"relative", "made.txt"},
      {"absolute", dir / "made.txt"},
      {"through another link", "second"},
  };
  std::filesystem::create_symlink("made.txt", dir / "second");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string link = dir / "link";
    std::filesystem::create_symlink(c.to, link);
    Save(link, c.name);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(dir / "made.txt"), c.name);
    EXPECT_EQ(FolderNames(dir / ""), (std::vector<std::string>{"link", "made.txt", "second"}));
    std::filesystem::remove(link);
    std::filesystem::remove(dir / "made.txt");
  }
}

// Root may write any file; what a user may not do is tried as another one.
constexpr uid_t kUser = 65534;
constexpr gid_t kUsersGroup = 65534, kSharedGroup = 4242;

// A folder the user owns, in which it may make and rename files.
std::string UsersFolder(const ToolDir& Dir) {
  const std::string folder = Dir / "users";
  std::filesystem::create_directory(folder);
  EXPECT_EQ(::chown(folder.c_str(), kUser, kUsersGroup), 0);
  EXPECT_EQ(::chmod((Dir / "").c_str(), 0755), 0);
  return folder;
}

TEST(SafeFileStream, AWriteProtectedFileIsRefusedAsADirectSaveWas) {
  if (::geteuid() != 0) GTEST_SKIP() << "saving as another user needs root";
  ToolDir dir;
  const std::string folder = UsersFolder(dir);
  for (const uid_t owner : {kUser, uid_t{0}}) {
    SCOPED_TRACE(owner);
    const std::string path = folder + "/protected.txt";
    Save(path, "old");
    ASSERT_EQ(::chown(path.c_str(), owner, kUsersGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    const std::string told = InChild([&] {
      return BecomeUser(kUser, kUsersGroup) ? Raised([&] { Save(path, "new"); }) : std::string("not the user");
    });
    EXPECT_NE(told.find(path), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(EACCES)), std::string::npos) << told;
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"protected.txt"});
  }
}

TEST(SafeFileStream, TheOwnerAndGroupStayWhereTheSaverMayGiveThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving files to other users and groups needs root";
  ToolDir dir;
  const std::string folder = UsersFolder(dir);
  const struct {
    const char* saver;
    std::function<bool()> become;
  } cases[] = {
      {"root", [] { return true; }},
      {"the owner, a member of the file's group", [] { return BecomeUser(kUser, kUsersGroup, {kSharedGroup}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.saver);
    const std::string path = folder + "/shared.txt";
    Save(path, "old");
    ASSERT_EQ(::chown(path.c_str(), kUser, kSharedGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0664), 0);
    const std::string told =
        InChild([&] { return c.become() ? Raised([&] { Save(path, "new"); }) : std::string("not the saver"); });
    EXPECT_EQ(told, "");
    EXPECT_EQ(ReadFile(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kSharedGroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
  }
}

}  // namespace
