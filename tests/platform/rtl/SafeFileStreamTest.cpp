// The one way files are saved: what replaces a file, what a device or FIFO gets, what an
// unfinished or refused save leaves, and the protections of a direct save it keeps.

#include "platform/rtl/files/SafeFileStream.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <functional>
#include <utility>
#include <vector>

#include "tests/support/FailingReads.h"
#include "tests/support/FifoReader.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FullDisk.h"
#include "tests/support/InChild.h"
#include "tests/support/SaveSteps.h"
#include "tests/support/ToolDir.h"

namespace {

// Saves the whole text in one write. The count passed to WriteBuffer is 32 bits wide, so the text
// must stay below 2 GiB.
void Save(const std::string& Path, const std::string& Text) {
  SaveFileSafely(Path, [&](TStream& s) { s.WriteBuffer(Text.data(), static_cast<std::int32_t>(Text.size())); });
}

// Gives the permission bits together with setuid, setgid and sticky. A failed stat gives 0, the
// same as a file with no permissions at all.
mode_t ModeOf(const std::string& Path) {
  struct stat st {};
  return ::stat(Path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(SafeFileStream, AReplacementKeepsThePermissionsAndANewFileGetsTheUsualOnes) {
  ToolDir dir;
  const std::string path = dir / "a.txt";
  Save(path, "old");
  // The mask can only be read by setting it, so it is set to 0 and put back at once. With a mask
  // of 022 a new file gets 0666 & ~022 = 0644.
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
    // The stream is destroyed without Commit, so what was written must be dropped.
    TSafeFileStream stream(path);
    stream.WriteBuffer("new", 3);
  }
  // The writer's own exception must come out of SaveFileSafely with its type kept, and the save
  // must be abandoned just as without Commit.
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
  // The expected reason is taken from strerror, not spelled out, so the check does not depend on
  // the wording of the C library.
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
  // The reader has to be there before the save starts, since a FIFO that nobody reads is refused.
  FifoReader reader(fifo);
  ASSERT_TRUE(reader.Open());
  Save(fifo, "through the pipe");
  EXPECT_EQ(reader.Received(), "through the pipe");
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  // Only the pipe may be in the folder afterwards: no temporary file was left, and none was
  // renamed over it.
  EXPECT_EQ(FolderNames(dir / ""), std::vector<std::string>{"pipe"});
}

// A writer that patches its header at the end, as TIFF, BMP and AVI writers do; more than a
// pipe holds, so that the reader takes it while it comes.
void SaveWithHeaderPatched(TStream& Stream) {
  // A Linux pipe holds 65536 bytes by default, so 200000 cannot pass unless the reader takes them
  // meanwhile.
  const std::string body(200000, 'b');
  Stream.WriteBuffer("....", 4);
  Stream.WriteBuffer(body.data(), static_cast<std::int32_t>(body.size()));
  // A pipe cannot take back bytes already sent, so the placeholder must not have gone out by now.
  // The finished result is HEAD, the body and end: 4 + 200000 + 3 = 200007 bytes.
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
  // Compared inside EXPECT_TRUE so that a mismatch does not print both 200007-byte strings; the
  // sizes are compared separately above.
  EXPECT_TRUE(got == ReadFile(file));
  EXPECT_EQ(FolderNames(dir / ""), (std::vector<std::string>{"file", "pipe"}));
}

// The child's alarm only keeps a hang from stopping the run: a save must fail, not wait.
constexpr unsigned kHangGuardSeconds = 30;

TEST(SafeFileStream, AFifoWithoutAReaderIsRefusedAtOnce) {
  ToolDir dir;
  const std::string fifo = dir / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A blocking open for writing would wait here until a reader came. ENXIO is what a non-blocking
  // one reports when there is none, and the child's alarm ends the wait if the save blocks after
  // all.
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
        // Opening the read end with O_NONBLOCK succeeds although no writer exists yet. Without the
        // flag this open would wait for a writer that only comes after it.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        return Raised([&] {
          // The stream must open while the reader is still there, or the save would be refused
          // with ENXIO. The reader is closed only afterwards, so that it is the sending that meets
          // a pipe without a reader.
          TSafeFileStream stream(fifo);
          ::close(reader);
          // Writing to a pipe without readers raises SIGPIPE, which by default kills the process.
          // A message that comes back from the child shows that it survived and got EPIPE as an
          // exception, whether from this write or from Commit.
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
  // The name must still lead to a character device; a save that renamed a new file over it would
  // have left a regular file.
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
      // A position before the start is refused with EINVAL and the file position stays at 3. The
      // writer does not look at the result, so if the stream kept quiet the next write would land
      // there and save new! as if all were well.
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
  // 255 bytes is the usual limit for one name on Linux file systems. These lengths leave 14, 4 and
  // 0 bytes, so a temporary name made by adding to the target's would not fit at the longest. The
  // first save makes the file and the second replaces it.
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
  // Each link names the other, so following either one never reaches a file and the system gives
  // up with ELOOP.
  std::filesystem::create_symlink("b", a);
  std::filesystem::create_symlink("a", b);
  const std::string told = Raised([&] { Save(a, "x"); });
  EXPECT_NE(told.find(a), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(ELOOP)), std::string::npos) << told;
  // is_symlink looks at the link itself without following it, so it works on a loop too.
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
  // Made once for all the cases. In the last one the path goes from link to second to made.txt,
  // and both links must survive.
  std::filesystem::create_symlink("made.txt", dir / "second");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string link = dir / "link";
    // A relative target counts from the folder that holds the link, not from the working directory
    // of the process.
    std::filesystem::create_symlink(c.to, link);
    Save(link, c.name);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(dir / "made.txt"), c.name);
    EXPECT_EQ(FolderNames(dir / ""), (std::vector<std::string>{"link", "made.txt", "second"}));
    // Both go, so that the next case starts with a dangling link again; second stays for the last
    // case.
    std::filesystem::remove(link);
    std::filesystem::remove(dir / "made.txt");
  }
}

// Root may write any file; what a user may not do is tried as another one.
constexpr uid_t kUser = 65534;
// Plain numbers are enough: chown and the calls that change identity do not need an account or
// group of that number to exist.
constexpr gid_t kUsersGroup = 65534, kSharedGroup = 4242;

// A folder the user owns, in which it may make and rename files.
std::string UsersFolder(const ToolDir& Dir) {
  // The scratch folder itself is opened to 0755, as another user must be able to pass through it
  // to reach this one. An existing folder is accepted, so a test may call this again in a loop.
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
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
  // Both rounds matter: the user's own file and one of root's. The user may write the folder, so a
  // rename would succeed in either case; only a check of the file's own permissions can refuse the
  // save.
  for (const uid_t owner : {kUser, uid_t{0}}) {
    SCOPED_TRACE(owner);
    const std::string path = folder + "/protected.txt";
    // Runs as root, which may replace the read-only file left by the round before.
    Save(path, "old");
    ASSERT_EQ(::chown(path.c_str(), owner, kUsersGroup), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    // The identity is changed in a child so that the test itself stays root for the next round. If
    // the change fails, the returned text holds neither the path nor the reason, and the checks
    // below fail.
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
    // An owner who is not root may give a file only to a group he belongs to. The second saver
    // therefore has the shared group as an extra one, while files he makes would normally get his
    // main group.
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
    // Empty means that the change of identity worked and that the save raised nothing.
    EXPECT_EQ(told, "");
    EXPECT_EQ(ReadFile(path), "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kSharedGroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
  }
}

TEST(SafeFileStream, AFailedReadBackNamesTheFile) {
  ToolDir dir;
  const std::string path = dir / "a.tif";
  Save(path, "old");
  TSafeFileStream stream(path);
  stream.WriteBuffer("new", 3);
  // While the stream is open the folder holds two names, the target and the file being written;
  // the one that is not a.tif is the latter.
  std::string temp;
  for (const std::string& name : FolderNames(dir / ""))
    if (name != "a.tif") temp = dir / name;
  failing_reads::FailRead(temp, 1);
  // Back to the start, so that the read asks for the three bytes just written.
  stream.SetPosition(0);
  const std::string told = Raised([&] {
    char back[3];
    stream.ReadBuffer(back, 3);
  });
  // Stopped before the checks, so that the failure cannot spill over into later reads.
  failing_reads::Stop();
  // The read fails on the temporary file, but the message must give the name the caller asked for.
  EXPECT_NE(told.find(path), std::string::npos) << told;
  EXPECT_NE(told.find(std::strerror(EIO)), std::string::npos) << told;
}

// Where a folder, not the file, refuses the save, the message names the folder, which the
// user may not have named at all.
TEST(SafeFileStream, AFolderThatRefusesIsNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "saving as another user needs root";
  ToolDir dir;
  // In the first case the user cannot make a file in root's folder, which gives EACCES. In the
  // second he can, but the sticky bit forbids him to rename it over a file that belongs to another
  // user, which gives EPERM.
  const struct {
    const char* folder;
    mode_t mode;
    int reason;
  } cases[] = {
      {"that the user may not write", 0755, EACCES},
      {"that is sticky, the file another user's", 01777, EPERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    // The link lies in a folder the user may write, while its target lies in the one that refuses.
    // The caller names only the link, so the message has to name the other folder as well.
    const std::string folder = dir / "folder", path = folder + "/a.txt", link = UsersFolder(dir) + "/link";
    std::filesystem::create_directory(folder);
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    Save(path, "old");
    // Anyone may write the file itself, so the refusal can only come from the folder.
    ASSERT_EQ(::chmod(path.c_str(), 0666), 0);
    std::filesystem::create_symlink(path, link);
    const std::string told = InChild([&] {
      return BecomeUser(kUser, kUsersGroup) ? Raised([&] { Save(link, "new"); }) : std::string("not the user");
    });
    // The quotes are part of the search: without them the folder's name would also be found at the
    // start of the target's path.
    EXPECT_NE(told.find("\"" + link + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("\"" + folder + "\""), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(c.reason)), std::string::npos) << told;
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"a.txt"});
    std::filesystem::remove_all(folder);
    std::filesystem::remove(link);
  }
}

TEST(SafeFileStream, AFifoSavesFailureInTheTemporaryFolderNamesThatFolder) {
  ToolDir dir;
  // The trailing slashes are kept on purpose: the message is expected to quote TMPDIR exactly as
  // it was set.
  const std::string fifo = dir / "pipe", missing = dir / "missing/", gathering = dir / "gathering/";
  std::filesystem::create_directory(gathering);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const struct {
    const char* folder;
    std::string path;
    int reason;
  } cases[] = {
      {"missing", missing, ENOENT},
      {"full", gathering, EFBIG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    FifoReader reader(fifo);
    // With a reader in place the save cannot fail with ENXIO, which leaves the temporary folder as
    // the cause.
    ASSERT_TRUE(reader.Open());
    // The limit lets a file grow to 2 bytes only, so gathering the 19 bytes of text fails with
    // EFBIG, much as a full disk would stop it. The variable is set in the child and does not
    // reach other tests.
    const std::string told = InChildWithFileSizeLimit(2, [&] {
      ::setenv("TMPDIR", c.path.c_str(), 1);
      return Raised([&] { Save(fifo, "more than two bytes"); });
    });
    EXPECT_NE(told.find("\"" + fifo + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("\"" + c.path + "\""), std::string::npos) << told;
    EXPECT_NE(told.find(std::strerror(c.reason)), std::string::npos) << told;
    // Nothing may have been sent: a reader must not get part of a save that failed.
    EXPECT_EQ(reader.Received(), "");
  }
}

// Another user on the machine, in a process of its own: at each Look it opens every file in
// the folder that it may (for writing where it may, else for reading) and keeps it open,
// writes its mark into those it may write, and reads what those it holds say by then.
class TOtherUser {
 public:
  // Starts the process with one pipe for orders and one for answers. Each side closes the ends it
  // does not use, because a reader sees the end of a pipe only when every copy of its write end is
  // closed; without that, Serve or Seen would wait forever. It has to run while the caller may
  // still change identity, since the child does so itself.
  TOtherUser(const std::string& Folder, uid_t Uid, gid_t Gid, const std::vector<gid_t>& Groups) {
    int orders[2], answers[2];
    if (::pipe(orders) != 0 || ::pipe(answers) != 0) return;
    pid_ = ::fork();
    // The child leaves through _exit, so the destructors and exit handlers it inherited from the
    // test do not run a second time.
    if (pid_ == 0) {
      ::close(orders[1]);
      ::close(answers[0]);
      ::_exit(BecomeUser(Uid, Gid, Groups) ? Serve(Folder, orders[0], answers[1]) : 1);
    }
    ::close(orders[0]);
    ::close(answers[1]);
    orders_ = orders[1];
    answers_ = answers[0];
  }
  // Ends and reaps the process even where a failed ASSERT leaves the test early.
  ~TOtherUser() { Seen(); }
  TOtherUser(const TOtherUser&) = delete;
  TOtherUser& operator=(const TOtherUser&) = delete;

  // Waits for the one-byte answer, so the look is finished before the caller takes its next step.
  // It may be called from a forked child, which inherits both pipe ends. Seen closes them, so no
  // Look may follow it.
  void Look() const {
    char done = 0;
    if (::write(orders_, "l", 1) == 1) (void)!::read(answers_, &done, 1);
  }
  // All it read, once it is gone.
  std::string Seen() {
    // Later calls, the destructor's among them, return the text collected by the first.
    if (pid_ <= 0) return seen_;
    ::close(orders_);
    char buffer[4096];
    // Reads to the end before waiting for the process: if it had more to say than a pipe holds, it
    // would block in its write and never exit.
    for (ssize_t n; (n = ::read(answers_, buffer, sizeof buffer)) > 0;) seen_.append(buffer, static_cast<std::size_t>(n));
    ::close(answers_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
    return seen_;
  }

  // Goes over the first bytes of a file, so a successful write shows up when the content is
  // compared.
  static constexpr const char* kMark = "MARK";

 private:
  // Runs in the other user's process: one order, one look, one answer byte, until the order pipe
  // is closed. Only then is the collected text sent, so it cannot mix with the answers to Look.
  static int Serve(const std::string& Folder, int Orders, int Answers) {
    // Keyed by device and inode, not by name, so a temporary file stays the same entry after its
    // rename. Permissions are checked when a file is opened, so a descriptor got in one careless
    // moment goes on reading after the mode is tightened; holding it makes such a moment visible.
    std::map<std::pair<dev_t, ino_t>, std::pair<int, bool>> held;  // the descriptor, writable
    std::string seen;
    for (char order; ::read(Orders, &order, 1) == 1;) {
      DIR* dir = ::opendir(Folder.c_str());
      for (const dirent* entry; dir != nullptr && (entry = ::readdir(dir)) != nullptr;) {
        const std::string path = Folder + "/" + entry->d_name;
        // Links are not followed, and neither a FIFO nor a terminal can hold up the look or become
        // its controlling terminal.
        constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        bool writable = true;
        int fd = ::open(path.c_str(), O_RDWR | kFlags);
        if (fd < 0) {
          writable = false;
          fd = ::open(path.c_str(), O_RDONLY | kFlags);
        }
        struct stat st {};
        // The order of the tests matters: the file is recorded only once it is known to be open
        // and regular. For a file already held, emplace inserts nothing and the new descriptor is
        // closed in favour of the first.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            !held.emplace(std::pair(st.st_dev, st.st_ino), std::pair(fd, writable)).second)
          ::close(fd);
      }
      if (dir != nullptr) ::closedir(dir);
      // Goes through all files held, including those no longer in the folder, so content written
      // after the open is still caught.
      for (const auto& [file, handle] : held) {
        if (handle.second) (void)!::pwrite(handle.first, kMark, std::strlen(kMark), 0);
        char buffer[256];
        // Reads from offset 0 each time without moving the file position. 256 bytes hold the
        // longest content used below.
        const ssize_t n = ::pread(handle.first, buffer, sizeof buffer, 0);
        if (n > 0) seen.append(buffer, static_cast<std::size_t>(n)).append("\n");
      }
      (void)!::write(Answers, "k", 1);
    }
    (void)!::write(Answers, seen.data(), seen.size());
    return 0;
  }

  pid_t pid_ = -1;
  int orders_ = -1, answers_ = -1;
  std::string seen_;
};

// At every moment of a save (after each change of its files: made, given an owner, a mode,
// its content, renamed) another user tries to open whatever is in the folder: no one whom
// the old file kept from reading it or writing it reads or changes the new content.
TEST(SafeFileStream, NoOtherUserReadsOrChangesANewContentTheOldFileKeptThemFrom) {
  if (::geteuid() != 0) GTEST_SKIP() << "saving and looking as other users needs root";
  constexpr uid_t kOther = 4243;
  constexpr gid_t kOthersGroup = 4244;
  // The last two cases follow from a group that cannot be kept. Mode 0604 shuts the shared group
  // out but lets others read; under the saver's group its members would count as others, so that
  // bit must go, leaving 0600. Mode 0640 lets the old group read, but in the setgid folder the new
  // file gets the folder's group, whose members could not read before, so the group bit goes as
  // well.
  const struct {
    const char* name;
    uid_t owner;  // of the file and the folder
    gid_t group, foldersGroup;
    // The umask decides what an unprotected new file would allow: with 0 it would be 0666, open to
    // everyone, and with 002 it would be 0664, which a group member could write although the old
    // file was 0644.
    mode_t file, folder, umask;
    uid_t saver;
    gid_t saversGroup;
    uid_t other;
    std::vector<gid_t> othersGroups;
    bool otherMayRead;
    gid_t groupAfter;
    mode_t fileAfter;
  } cases[] = {
      {"root's private file", 0, 0, 0, 0600, 0755, 022, 0, 0, kUser, {}, false, 0, 0600},
      {"root's private file, nothing masked", 0, 0, 0, 0600, 0755, 0, 0, 0, kUser, {}, false, 0, 0600},
      {"a user's private file", kUser, kUsersGroup, kUsersGroup, 0600, 0755, 022, kUser, kUsersGroup, kOther, {},
       false, kUsersGroup, 0600},
      {"a group folder's file a member may only read", 0, kSharedGroup, kSharedGroup, 0644, 02775, 002, 0, 0, kUser,
       {kSharedGroup}, true, kSharedGroup, 0644},
      // The saver cannot give the file its group: those the old group and mode kept out stay out.
      {"a file its group may not read, of a saver out of that group", kUser, kSharedGroup, kSharedGroup, 0604, 0755,
       022, kUser, kUsersGroup, kOther, {kSharedGroup}, false, kUsersGroup, 0600},
      {"a file of a group the saver is out of, in a setgid folder", kUser, kOthersGroup, kSharedGroup, 0640, 02755,
       022, kUser, kUsersGroup, kOther, {kSharedGroup}, false, kSharedGroup, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolDir dir;
    ASSERT_EQ(::chmod((dir / "").c_str(), 0755), 0);
    const std::string folder = dir / "folder", path = folder + "/file";
    std::filesystem::create_directory(folder);
    Save(path, "old");
    ASSERT_EQ(::chown(folder.c_str(), c.owner, c.foldersGroup), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folder), 0);
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.file), 0);
    const std::string content = std::string("the new content of ") + c.name;

    // Started before the saving child, so that the child inherits the pipes and can order looks
    // from inside the save.
    TOtherUser other(folder, c.other, c.other, c.othersGroups);
    const std::string told = InChild([&] {
      ::umask(c.umask);
      if (!BecomeUser(c.saver, c.saversGroup)) return std::string("not the saver");
      // Makes the save stop at each of its steps until the other user has looked.
      save_steps::BeforeEach([&] { other.Look(); });
      return Raised([&] {
        SaveFileSafely(path, [&](TStream& s) {
          s.WriteBuffer(content.data(), static_cast<std::int32_t>(content.size()));
          // An extra look while the content has been handed over but the writer has not yet
          // returned.
          other.Look();
        });
      });
    });
    // The looks during the save come before its steps, so this one covers the state after the
    // last.
    other.Look();
    EXPECT_EQ(told, "");
    // Where the old file let the other user read, it read the new content: it looked in time.
    EXPECT_EQ(other.Seen().find(content) != std::string::npos, c.otherMayRead) << other.Seen();
    // Had the other user been able to write any file that became this one, the mark would stand at
    // its start.
    EXPECT_EQ(ReadFile(path), content);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_gid, c.groupAfter);
    EXPECT_EQ(st.st_mode & 07777, c.fileAfter);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{"file"});
  }
}

}  // namespace
