#include "platform/rtl/files/SafeFileStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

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

TSafeFileStream::TSafeFileStream(const std::string& FileName) : fileName_(FileName), target_(FollowLinks(FileName)) {
  const auto refuse = [this](int error) {
    throw EFCreateError("Cannot create file \"" + fileName_ + "\". " + Reason(error));
  };
  struct stat old {};
  const bool exists = ::stat(target_.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) refuse(EISDIR);
  if (exists && !S_ISREG(old.st_mode)) {
    fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd_ < 0) refuse(errno);
    return;
  }
  static std::atomic<unsigned> counter{0};
  // O_EXCL with a fresh name rather than mkstemp, so that a new file gets the usual 0666 & ~umask.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = target_ + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0 && errno != EEXIST) refuse(errno);
  }
  if (fd_ < 0) refuse(EEXIST);
  if (exists) (void)::fchmod(fd_, old.st_mode & 07777);
}

TSafeFileStream::~TSafeFileStream() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

void TSafeFileStream::Fail(int error) {
  if (failure_.empty()) failure_ = Reason(error);
}

std::int32_t TSafeFileStream::Read(void* Buffer, std::int32_t Count) {
  if (Count <= 0 || fd_ < 0) return 0;
  const ssize_t n = ::read(fd_, Buffer, static_cast<std::size_t>(Count));
  return n < 0 ? 0 : static_cast<std::int32_t>(n);
}

std::int32_t TSafeFileStream::Write(const void* Buffer, std::int32_t Count) {
  if (Count <= 0 || fd_ < 0) return 0;
  const auto* bytes = static_cast<const char*>(Buffer);
  std::int32_t done = 0;
  while (done < Count) {
    const ssize_t n = ::write(fd_, bytes + done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(n == 0 ? EIO : errno);
      break;
    }
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

std::int32_t TSafeFileStream::Seek(std::int32_t Offset, WORD Origin) {
  const int whence = Origin == soFromCurrent ? SEEK_CUR : Origin == soFromEnd ? SEEK_END : SEEK_SET;
  return static_cast<std::int32_t>(::lseek(fd_, Offset, whence));
}

void TSafeFileStream::SetSize(std::int32_t NewSize) {
  if (NewSize < 0 || ::ftruncate(fd_, NewSize) != 0) {
    Fail(NewSize < 0 ? EINVAL : errno);
    RaiseFailure();
  }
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
  if (fd_ < 0) RaiseFailure();
  // A device or FIFO cannot be flushed (EINVAL); what it took is all it gets.
  if (::fsync(fd_) != 0 && (!temp_.empty() || errno != EINVAL)) Fail(errno);
  if (::close(fd_) != 0) Fail(errno);
  fd_ = -1;
  if (!failure_.empty()) RaiseFailure();
  if (temp_.empty()) return;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail(errno);
    RaiseFailure();
  }
  temp_.clear();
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
