#include "platform/rtl/files/SafeFileStream.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/rtl/files/TempFiles.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

// The folder a file is made in, as the user named it ("." for a bare name).
std::string FolderOf(const std::string& Path) {
  const std::filesystem::path parent = std::filesystem::path(Path).parent_path();
  return parent.empty() ? "." : parent.string();
}

// A failure of the folder rather than of the file (one that may not be written, a sticky one,
// a missing or full one) names the folder, which the user may not have named at all.
constexpr const char* kFolder = "Folder";
constexpr const char* kTempFolder = "Temporary folder";
std::string InFolder(const char* Kind, const std::string& Folder, int error) {
  return std::string(Kind) + " \"" + Folder + "\": " + Reason(error);
}

// The number of links the kernel itself follows in one lookup before it gives up with ELOOP.
constexpr int kMaxLinksFollowed = 40;

// Renaming over a symbolic link would replace the link: the file it names is the one to
// replace, or to create when it names nothing, as opening the link for writing would.
// Returns 0 with Path the file at the end of the links, or the reason there is none.
int FollowLinks(std::string& Path) {
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    struct stat link {};
    if (::lstat(Path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return 0;
    std::array<char, PATH_MAX> to{};
    const ssize_t n = ::readlink(Path.c_str(), to.data(), to.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == to.size()) return ENAMETOOLONG;
    const std::filesystem::path next(std::string(to.data(), static_cast<std::size_t>(n)));
    Path = next.is_absolute() ? next.string() : (std::filesystem::path(Path).parent_path() / next).string();
  }
  return ELOOP;
}

// "<name>.<16 hex digits>.tmp" beside Target, the digits from the kernel's random source: no
// one can guess the name to open it, or make it first to stop the save. The name is cut so
// that the whole fits what the folder's file system allows. Returns 0 or the reason.
int TempNameBeside(const std::string& Target, std::string& Temp) {
  std::uint64_t random = 0;
  ssize_t got = 0;
  while ((got = ::getrandom(&random, sizeof random, 0)) < 0 && errno == EINTR) {
  }
  if (got != static_cast<ssize_t>(sizeof random)) return got < 0 ? errno : EIO;
  std::array<char, 24> suffix{};
  std::snprintf(suffix.data(), suffix.size(), ".%016" PRIx64 ".tmp", random);
  long limit = ::pathconf(FolderOf(Target).c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const auto room = static_cast<std::size_t>(std::max<long>(limit - static_cast<long>(std::strlen(suffix.data())), 1));
  const std::filesystem::path target(Target);
  std::string name = target.filename().string();
  if (name.size() > room) name.resize(room);
  Temp = (target.parent_path() / (name + suffix.data())).string();
  return 0;
}

std::string TempFolder() {
  std::string folder(GetTempPath(0, nullptr), '\0');
  folder.resize(GetTempPath(static_cast<DWORD>(folder.size()), folder.data()));
  return folder;
}

// Where the bytes for a device or FIFO gather until Commit: a file no one else can reach,
// gone with its handle.
int OpenUnnamedTemp(const std::string& Folder) {
  std::string name = Folder + "tolvane_save_XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

// Without waiting: a FIFO without a reader is refused with ENXIO instead of waiting for one,
// and a terminal does not wait for its line. The writing itself may wait for a slow reader.
int OpenDevice(const std::string& Path) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd >= 0) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// A replacement is a new file of the saver's, made so that only the saver may open it (0600),
// so that at no moment may anyone open it whom the old file kept out. It takes the old owner
// and group where the system lets the saver give them (root; the owner a group it is a member
// of), and only then the old permission bits, which the change of owner may have cleared. A
// group that could not be given (the file then has the saver's, or a setgid folder's) would
// hand the old group's bits to other people: that group and all others get only what both
// the old group and all others had.
void KeepOwnerAndMode(int Handle, const struct stat& Old) {
  if (::fchown(Handle, Old.st_uid, Old.st_gid) != 0) (void)::fchown(Handle, static_cast<uid_t>(-1), Old.st_gid);
  mode_t mode = Old.st_mode & 07777;
  struct stat now {};
  if (::fstat(Handle, &now) != 0 || now.st_gid != Old.st_gid) {
    const mode_t shared = (mode >> 3) & mode & 07;
    mode = (mode & ~mode_t{077}) | shared << 3 | shared;
  }
  (void)::fchmod(Handle, mode);
}

void FlushFolderOf(const std::string& path) {
  const int dir = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  (void)::fsync(dir);  // the rename is done; a folder that cannot be flushed changes nothing
  ::close(dir);
}

// A FIFO whose reader went away must fail the save with EPIPE, not end the program with
// SIGPIPE: the signal is held for this thread while it writes, and one the writing raised is
// taken back before it is let through.
class TSigPipeHeld {
 public:
  TSigPipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    wasPending_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~TSigPipeHeld() {
    sigset_t pending;
    if (!wasPending_ && ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1) {
      const timespec now{};
      (void)::sigtimedwait(&pipe_, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  TSigPipeHeld(const TSigPipeHeld&) = delete;
  TSigPipeHeld& operator=(const TSigPipeHeld&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t old_{};
  bool wasPending_ = false;
};

}  // namespace

TSafeFileStream::TOpened TSafeFileStream::Open(const std::string& FileName) {
  TOpened opened{FileName, FileName, {}, {}, -1, -1};
  const auto refuse = [&](const std::string& Why) {
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + Why);
  };
  struct stat old {};
  const bool exists = ::stat(FileName.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) refuse(Reason(errno));
  if (exists && S_ISDIR(old.st_mode)) refuse(Reason(EISDIR));
  if (exists && !S_ISREG(old.st_mode)) {
    // Opened by the name given, since the kernel's own links (/dev/stdout) name no path.
    opened.Device = OpenDevice(FileName);
    if (opened.Device < 0) refuse(Reason(errno));
    opened.GatherFolder = TempFolder();
    opened.Handle = OpenUnnamedTemp(opened.GatherFolder);
    if (opened.Handle < 0) {
      const int error = errno;
      ::close(opened.Device);
      refuse(InFolder(kTempFolder, opened.GatherFolder, error));
    }
    return opened;
  }
  if (const int error = FollowLinks(opened.Target)) refuse(Reason(error));
  // The rename needs only the folder's permission; the file's own is what a save must obey.
  if (exists && ::faccessat(AT_FDCWD, opened.Target.c_str(), W_OK, AT_EACCESS) != 0) refuse(Reason(errno));
  // A new file is made as a direct create makes it (0666 & ~umask, a setgid folder's group),
  // a replacement as KeepOwnerAndMode says.
  const mode_t created = exists ? 0600 : 0666;
  for (int attempt = 0; attempt < 100 && opened.Handle < 0; ++attempt) {
    if (const int error = TempNameBeside(opened.Target, opened.Temp)) refuse(Reason(error));
    opened.Handle = ::open(opened.Temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, created);
    const int error = errno;
    if (opened.Handle < 0 && error != EEXIST) refuse(InFolder(kFolder, FolderOf(opened.Target), error));
  }
  if (opened.Handle < 0) refuse(InFolder(kFolder, FolderOf(opened.Target), EEXIST));
  if (exists) KeepOwnerAndMode(opened.Handle, old);
  return opened;
}

TSafeFileStream::TSafeFileStream(const std::string& FileName) : TSafeFileStream(Open(FileName)) {}

TSafeFileStream::TSafeFileStream(TOpened Opened)
    : TFileStream(Opened.Handle, Opened.FileName),
      fileName_(std::move(Opened.FileName)),
      target_(std::move(Opened.Target)),
      temp_(std::move(Opened.Temp)),
      gatherFolder_(std::move(Opened.GatherFolder)),
      device_(Opened.Device) {}

TSafeFileStream::~TSafeFileStream() {
  if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
  if (device_ >= 0) ::close(device_);
}

void TSafeFileStream::Fail(const std::string& Why) {
  if (failure_.empty()) failure_ = Why;
}

std::string TSafeFileStream::Written(int error) const {
  return gatherFolder_.empty() ? Reason(error) : InFolder(kTempFolder, gatherFolder_, error);
}

std::int32_t TSafeFileStream::Write(const void* Buffer, std::int32_t Count) {
  const auto* bytes = static_cast<const char*>(Buffer);
  std::int32_t done = 0;
  while (done < Count) {
    errno = 0;
    const std::int32_t n = TFileStream::Write(bytes + done, Count - done);
    if (n > 0) {
      done += n;
    } else if (errno != EINTR) {
      Fail(Written(errno != 0 ? errno : EIO));
      break;
    }
  }
  return done;
}

std::int64_t TSafeFileStream::Seek(std::int64_t Offset, WORD Origin) {
  errno = 0;
  const std::int64_t at = TFileStream::Seek(Offset, Origin);
  if (at < 0) Fail(Written(errno != 0 ? errno : EINVAL));
  return at;
}

void TSafeFileStream::RaiseFailure() const {
  throw EWriteError("Cannot write file \"" + fileName_ + "\". " + (failure_.empty() ? Reason(EIO) : failure_));
}

void TSafeFileStream::RaiseIfFailed() const {
  if (!failure_.empty()) RaiseFailure();
}

void TSafeFileStream::CommitIf(bool Whole) {
  if (Whole) Commit();
  RaiseIfFailed();
}

void TSafeFileStream::CopyToDevice() {
  const TSigPipeHeld held;
  if (::lseek(Handle(), 0, SEEK_SET) != 0) return Fail(Written(errno));
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ::read(Handle(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(Written(errno));
    if (n == 0) return;
    for (ssize_t at = 0; at < n;) {
      const ssize_t written = ::write(device_, buffer.data() + at, static_cast<std::size_t>(n - at));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return Fail(Reason(written < 0 ? errno : EIO));
      at += written;
    }
  }
}

void TSafeFileStream::Commit() {
  if (committed_) return;
  RaiseIfFailed();
  if (device_ >= 0) {
    CopyToDevice();
    // A FIFO or most devices cannot be flushed (EINVAL); what it took is all it gets.
    if (failure_.empty() && ::fsync(device_) != 0 && errno != EINVAL) Fail(Reason(errno));
    RaiseIfFailed();
    committed_ = true;
    return;
  }
  if (::fsync(Handle()) != 0) Fail(Reason(errno));
  RaiseIfFailed();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    // A sticky folder keeps others' files from being replaced, whatever their own permission.
    const int error = errno;
    Fail(error == EPERM || error == EACCES ? InFolder(kFolder, FolderOf(target_), error) : Reason(error));
    RaiseFailure();
  }
  committed_ = true;
  FlushFolderOf(target_);
}

void SaveFileSafely(const std::string& FileName, const std::function<void(TStream& Stream)>& Write) {
  TSafeFileStream stream(FileName);
  try {
    Write(stream);
  } catch (const Exception&) {
    stream.RaiseIfFailed();
    throw;
  }
  stream.Commit();
}
