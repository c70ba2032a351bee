#include "platform/svc/ServiceDatabase.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <iterator>
#include <system_error>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/core/WinError.h"
#include "platform/rtl/files/LoadableFile.h"
#include "platform/rtl/settings/IniDocument.h"
#include "platform/svc/WindowsDirectory.h"

namespace svc_detail {

namespace {

// Longest service name the system accepts.
constexpr std::size_t kMaxServiceName = 256;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<DWORD> ParseNumber(std::string_view text) {
  DWORD value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool SetNumber(DWORD& field, std::string_view value) {
  const auto parsed = ParseNumber(value);
  if (parsed) field = *parsed;
  return parsed.has_value();
}

struct Field {
  std::string_view key;
  bool (*set)(ServiceRecord& record, std::string_view value);  // false for a malformed value
};

// Every record carries each of these keys exactly once, as Format writes them; a record
// without one is the remains of an interrupted write or of a hand edit.
constexpr Field kFields[] = {
    {"DisplayName", [](ServiceRecord& r, std::string_view v) { r.displayName = v; return true; }},
    {"Type", [](ServiceRecord& r, std::string_view v) { return SetNumber(r.type, v); }},
    {"Start", [](ServiceRecord& r, std::string_view v) { return SetNumber(r.start, v); }},
    {"ErrorControl", [](ServiceRecord& r, std::string_view v) { return SetNumber(r.errorControl, v); }},
    {"ImagePath", [](ServiceRecord& r, std::string_view v) { r.imagePath = v; return true; }},
    {"Running",
     [](ServiceRecord& r, std::string_view v) {
       r.running = v == "1";
       return v == "0" || v == "1";
     }},
};
// One bit per entry of kFields.
constexpr unsigned kAllFields = (1u << std::size(kFields)) - 1;

// Stores one "key=value" line of a record and marks its key in seen; false for an unknown,
// repeated or malformed key.
bool SetField(ServiceRecord& record, unsigned& seen, std::string_view line) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) return false;
  const std::string_view key = line.substr(0, equals);
  const auto field = std::find_if(std::begin(kFields), std::end(kFields), [&](const Field& f) { return f.key == key; });
  if (field == std::end(kFields)) return false;
  const unsigned bit = 1u << (field - std::begin(kFields));
  if ((seen & bit) != 0 || !field->set(record, line.substr(equals + 1))) return false;
  seen |= bit;
  return true;
}

// Takes the first line, without its line end, off text.
std::string_view NextLine(std::string_view& text) {
  const auto end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool Contains(const std::vector<ServiceRecord>& records, std::string_view name) {
  return std::any_of(records.begin(), records.end(), [&](const auto& r) { return SameName(r.name, name); });
}

std::optional<std::vector<ServiceRecord>> Parse(std::string_view text) {
  std::vector<ServiceRecord> records;
  unsigned seen = kAllFields;  // the keys of the last record; none is missing before the first
  while (!text.empty()) {
    const std::string_view line = NextLine(text);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = line.substr(1, line.size() - 2);
      // Two records of one service would let each reader pick a different one.
      if (seen != kAllFields || !IsStorableName(name) || Contains(records, name)) return std::nullopt;
      records.emplace_back().name = name;
      seen = 0;
      continue;
    }
    if (records.empty() || !SetField(records.back(), seen, line)) return std::nullopt;
  }
  if (seen != kAllFields) return std::nullopt;
  return records;
}

// The whole file, or the errno that kept it from being read.
std::optional<std::string> ReadText(int fd, int& error) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) return text;
    if (got > 0) {
      text.append(chunk, static_cast<std::size_t>(got));
    } else if (errno != EINTR) {
      error = errno;
      return std::nullopt;
    }
  }
}


std::string Format(const std::vector<ServiceRecord>& records) {
  std::string text;
  for (const ServiceRecord& r : records) {
    text += "[" + r.name + "]\n";
    text += "DisplayName=" + r.displayName + "\n";
    text += "Type=" + std::to_string(r.type) + "\n";
    text += "Start=" + std::to_string(r.start) + "\n";
    text += "ErrorControl=" + std::to_string(r.errorControl) + "\n";
    text += "ImagePath=" + r.imagePath + "\n";
    text += std::string("Running=") + (r.running ? "1" : "0") + "\n";
  }
  return text;
}

std::atomic<std::chrono::milliseconds::rep> LockPatienceMs{kDatabaseLockPatience.count()};

// A wait for the lock that another program holds, on a thread of its own: the kernel's queue
// of waiters lets a waiter in between the changes of a busy program, which trying again now
// and then would not. A wait given up goes on; when it gets the lock at last it lets it go.
struct LockWait {
  explicit LockWait(int descriptor) : fd(descriptor) {}
  std::mutex mutex;
  std::condition_variable changed;
  const int fd;
  bool done = false;
  int error = 0;  // errno of a failed flock
  bool givenUp = false;
};

// Blocks until fd holds the lock; false with errno when flock failed.
bool LockBlocking(int fd) {
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// The wait's thread, which outlives a wait given up.
void StartWait(const std::shared_ptr<LockWait>& wait) {
  std::thread([wait] {
    const bool locked = LockBlocking(wait->fd);
    const int failure = locked ? 0 : errno;
    std::lock_guard lock(wait->mutex);
    if (wait->givenUp) {
      ::close(wait->fd);
      return;
    }
    wait->error = failure;
    wait->done = true;
    wait->changed.notify_all();
  }).detach();
}

// True when fd holds the lock within the patience. Otherwise `error` is 0 for a lock still
// held by another program at the end, whose wait now owns fd, else the errno of the failure.
bool LockWithin(int fd, std::chrono::milliseconds patience, int& error) {
  auto wait = std::make_shared<LockWait>(fd);
  try {
    StartWait(wait);
  } catch (const std::system_error&) {
    error = EAGAIN;  // no thread to wait on
    return false;
  }
  std::unique_lock lock(wait->mutex);
  if (wait->changed.wait_for(lock, patience, [&] { return wait->done; })) {
    error = wait->error;
    return error == 0;
  }
  wait->givenUp = true;
  error = 0;
  return false;
}

// A descriptor of the lock file holding its exclusive lock, or -1 with the last error set. A
// lock that another program holds longer than the patience fails the change, the last error
// naming the lock: the change is then one the program can go on without, which it could not
// while it waited for ever.
int LockChanges() {
  const std::string path = PlatformStateFolder() + "/services.lock";
  // Each open gets a lock of its own, so two threads of one process exclude each other too.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    SetLastFileError(path, Win32ErrorFromErrno(errno), errno);
    return -1;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
  int error = errno;
  // Real time: the other program lets go in real time whatever the program's clock does.
  if (error == EWOULDBLOCK && LockWithin(fd, std::chrono::milliseconds(LockPatienceMs.load()), error)) return fd;
  if (error == 0) {
    // The wait given up owns the descriptor now.
    SetLastFileErrorText(path, ERROR_SERVICE_DATABASE_LOCKED, "locked by another program");
    return -1;
  }
  ::close(fd);
  SetLastFileError(path, Win32ErrorFromErrno(error), error);
  return -1;
}

}  // namespace

void SetDatabaseLockPatience(std::chrono::milliseconds patience) { LockPatienceMs = patience.count(); }

bool IsStorableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxServiceName &&
         name.find_first_of("[]/\\=\r\n") == std::string_view::npos;
}

bool IsStorableValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

ServiceDatabase::~ServiceDatabase() {
  // Closing the only descriptor of the lock file's open releases its lock.
  if (lockFile_ >= 0) ::close(lockFile_);
}

std::string ServiceDatabase::Path() { return PlatformStateFolder() + "/services.ini"; }

DWORD ServiceDatabase::LoadForChange() {
  if (lockFile_ < 0) {
    lockFile_ = LockChanges();
    if (lockFile_ < 0) return GetLastError();
  }
  const DWORD error = Load();
  if (error != ERROR_SUCCESS) SetLastError(error);
  return error;
}

DWORD ServiceDatabase::Load() {
  records_.clear();
  const TLoadableFile file = OpenLoadableFile(Path());
  if (file.fd < 0 && file.openError == ENOENT) return ERROR_SUCCESS;
  // Not a regular file: a directory where a file belongs is opened on Windows with access
  // denied, and a FIFO would keep the read waiting for ever.
  if (file.fd < 0) return file.openError != 0 ? Win32ErrorFromErrno(file.openError) : ERROR_ACCESS_DENIED;
  const int fd = file.fd;
  int error = 0;
  const auto text = ReadText(fd, error);
  ::close(fd);
  if (!text) return Win32ErrorFromErrno(error);
  // A file not in the database's form blocks every call rather than count as empty: using
  // what could be read would answer from a half-known state, and the next write would drop
  // whatever was not understood.
  auto parsed = Parse(*text);
  if (!parsed) return ERROR_INVALID_DATA;
  records_ = std::move(*parsed);
  return ERROR_SUCCESS;
}

DWORD ServiceDatabase::Save() const {
  try {
    rtl_detail::SaveProfile(Path(), rtl_detail::IniDocument::Parse(Format(records_)));
  } catch (const Exception&) {
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

ServiceRecord* ServiceDatabase::Find(std::string_view name) {
  const auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return SameName(r.name, name); });
  return it == records_.end() ? nullptr : &*it;
}

void ServiceDatabase::Remove(std::string_view name) {
  std::erase_if(records_, [&](const auto& r) { return SameName(r.name, name); });
}

}  // namespace svc_detail
