#include "platform/rtl/files/SafeFileStream.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "platform/rtl/files/TempFiles.h"

namespace {

std::string Reason(int error) { return std::strerror(error); }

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

// "<name>.<pid>.<n>.tmp" beside Target; the name is cut so that the whole fits what the
// folder's file system allows, the pid and the number keeping it unique.
std::string TempNameBeside(const std::string& Target) {
  static std::atomic<unsigned> counter{0};
  const std::filesystem::path target(Target);
  const std::string folder = target.parent_path().string();
  long limit = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const std::string suffix = "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
  const auto room = static_cast<std::size_t>(std::max<long>(limit - static_cast<long>(suffix.size()), 1));
  std::string name = target.filename().string();
  if (name.size() > room) name.resize(room);
  return (target.parent_path() / (name + suffix)).string();
}

// Where the bytes for a device or FIFO gather until Commit: a file no one else can reach,
// gone with its handle.
int OpenUnnamedTemp() {
  std::string name(GetTempPath(0, nullptr), '\0');
  name.resize(GetTempPath(static_cast<DWORD>(name.size()), name.data()));
  name += "tolvane_save_XXXXXX";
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

// A replacement is a new file of the saver's: it takes the old owner and group where the
// system lets the saver give them (root; the owner a group it is a member of), then the old
// permission bits, which a change of owner may have cleared.
void KeepOwnerAndMode(int Handle, const struct stat& Old) {
  if (::fchown(Handle, Old.st_uid, Old.st_gid) != 0) (void)::fchown(Handle, static_cast<uid_t>(-1), Old.st_gid);
  (void)::fchmod(Handle, Old.st_mode & 07777);
}

void FlushFolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
  TOpened opened{FileName, FileName, {}, -1, -1};
  const auto refuse = [&](int error) {
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason(error));
  };
  struct stat old {};
  const bool exists = ::stat(FileName.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) refuse(errno);
  if (exists && S_ISDIR(old.st_mode)) refuse(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) {
    // Opened by the name given, since the kernel's own links (/dev/stdout) name no path.
    opened.Device = OpenDevice(FileName);
    if (opened.Device < 0) refuse(errno);
    opened.Handle = OpenUnnamedTemp();
    if (opened.Handle < 0) {
      const int error = errno;
      ::close(opened.Device);
      refuse(error);
    }
    return opened;
  }
  if (const int error = FollowLinks(opened.Target)) refuse(error);
  // The rename needs only the folder's permission; the file's own is what a save must obey.
  if (exists && ::faccessat(AT_FDCWD, opened.Target.c_str(), W_OK, AT_EACCESS) != 0) refuse(errno);
  // O_EXCL with a fresh name rather than mkstemp, so that a new file gets the usual 0666 & ~umask.
  for (int attempt = 0; attempt < 100 && opened.Handle < 0; ++attempt) {
    opened.Temp = TempNameBeside(opened.Target);
    opened.Handle = ::open(opened.Temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (opened.Handle < 0 && errno != EEXIST) refuse(errno);
  }
  if (opened.Handle < 0) refuse(EEXIST);
  if (exists) KeepOwnerAndMode(opened.Handle, old);
  return opened;
}

TSafeFileStream::TSafeFileStream(const std::string& FileName) : TSafeFileStream(Open(FileName)) {}

TSafeFileStream::TSafeFileStream(TOpened Opened)
    : TFileStream(Opened.Handle),
      fileName_(std::move(Opened.FileName)),
      target_(std::move(Opened.Target)),
      temp_(std::move(Opened.Temp)),
      device_(Opened.Device) {}

TSafeFileStream::~TSafeFileStream() {
  if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
  if (device_ >= 0) ::close(device_);
}

void TSafeFileStream::Fail(int error) {
  if (failure_.empty()) failure_ = Reason(error);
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
      Fail(errno != 0 ? errno : EIO);
      break;
    }
  }
  return done;
}

std::int64_t TSafeFileStream::Seek(std::int64_t Offset, WORD Origin) {
  errno = 0;
  const std::int64_t at = TFileStream::Seek(Offset, Origin);
  if (at < 0) Fail(errno != 0 ? errno : EINVAL);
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
  if (::lseek(Handle(), 0, SEEK_SET) != 0) return Fail(errno);
  std::vector<char> buffer(std::size_t{1} << 16);
  for (;;) {
    const ssize_t n = ::read(Handle(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(errno);
    if (n == 0) return;
    for (ssize_t at = 0; at < n;) {
      const ssize_t written = ::write(device_, buffer.data() + at, static_cast<std::size_t>(n - at));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return Fail(written < 0 ? errno : EIO);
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
    if (failure_.empty() && ::fsync(device_) != 0 && errno != EINVAL) Fail(errno);
    RaiseIfFailed();
    committed_ = true;
    return;
  }
  if (::fsync(Handle()) != 0) Fail(errno);
  RaiseIfFailed();
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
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
