#include "platform/rtl/files/SafeFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

std::string Reason(int error) { return std::strerror(error); }

// Renaming over a symbolic link would replace the link; the file it names is the one to replace.
std::string FollowLinks(const std::string& path) {
  struct stat link {};
  if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  std::error_code error;
  const auto resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

void FlushFolderOf(const std::string& path) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const int dir = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  (void)::fsync(dir);  // the rename is done; a folder that cannot be flushed changes nothing
  ::close(dir);
}

}  // namespace

TSafeFileStream::TOpened TSafeFileStream::Open(const std::string& FileName) {
  TOpened opened{FileName, FollowLinks(FileName), {}, -1};
  const auto refuse = [&](int error) {
    throw EFCreateError("Cannot create file \"" + FileName + "\". " + Reason(error));
  };
  struct stat old {};
  const bool exists = ::stat(opened.Target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) refuse(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) {
    opened.Handle = ::open(opened.Target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (opened.Handle < 0) refuse(errno);
    return opened;
  }
  static std::atomic<unsigned> counter{0};
  // O_EXCL with a fresh name rather than mkstemp, so that a new file gets the usual 0666 & ~umask.
  for (int attempt = 0; attempt < 100 && opened.Handle < 0; ++attempt) {
    opened.Temp = opened.Target + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    opened.Handle = ::open(opened.Temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (opened.Handle < 0 && errno != EEXIST) refuse(errno);
  }
  if (opened.Handle < 0) refuse(EEXIST);
  if (exists) (void)::fchmod(opened.Handle, old.st_mode & 07777);
  return opened;
}

TSafeFileStream::TSafeFileStream(const std::string& FileName) : TSafeFileStream(Open(FileName)) {}

TSafeFileStream::TSafeFileStream(TOpened Opened)
    : TFileStream(Opened.Handle),
      fileName_(std::move(Opened.FileName)),
      target_(std::move(Opened.Target)),
      temp_(std::move(Opened.Temp)) {}

TSafeFileStream::~TSafeFileStream() {
  if (!temp_.empty() && !committed_) ::unlink(temp_.c_str());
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

void TSafeFileStream::Commit() {
  if (committed_) return;
  // A device or FIFO cannot be flushed (EINVAL); what it took is all it gets.
  if (::fsync(Handle()) != 0 && (!temp_.empty() || errno != EINVAL)) Fail(errno);
  RaiseIfFailed();
  if (!temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
    RaiseFailure();
  }
  committed_ = true;
  if (!temp_.empty()) FlushFolderOf(target_);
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
