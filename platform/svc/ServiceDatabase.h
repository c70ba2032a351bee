#pragma once
// Internal to the platform layer: the installed services, kept between runs in
// <state folder>/services.ini. One section per service, named by the service:
//
//   [MARVEXIO]
//   DisplayName=MARVEXIO
//   Type=1
//   Start=3
//   ErrorControl=1
//   ImagePath=/home/op/.local/state/tolvane/windows\SYSTEM32\DRIVERS\MARVEXIO.SYS
//   Running=0
//
// The file is rewritten whole through a temporary file renamed over it; changes take turns
// through a lock on <state folder>/services.lock, a file of its own because the rename
// replaces the database file. A file that is not in this form (an unknown, repeated or
// missing key, a value that does not parse, a service listed twice) is refused rather than
// repaired, so that nothing in it is lost.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/core/WinTypes.h"

namespace svc_detail {

struct ServiceRecord {
  std::string name;
  std::string displayName;
  DWORD type = 0;
  DWORD start = 0;
  DWORD errorControl = 0;
  std::string imagePath;  // as registered, '\' separators kept
  bool running = false;
};

class ServiceDatabase {
 public:
  ServiceDatabase() = default;
  ServiceDatabase(const ServiceDatabase&) = delete;
  ServiceDatabase& operator=(const ServiceDatabase&) = delete;
  ~ServiceDatabase();

  static std::string Path();

  // ERROR_SUCCESS, or the error that kept the database from being read (ERROR_INVALID_DATA
  // for a file not in the database's form). A missing file is an empty database. Readers
  // need no lock: Save replaces the file whole, so they see it before or after a change.
  DWORD Load();
  // Load for a read-modify-write. Every change reads and writes the whole file, so it holds
  // an exclusive lock, against other processes and other threads alike, from here until
  // this object is destroyed; otherwise a Save would write over a change it never saw.
  // A lock another program holds is waited for no longer than the patience: then
  // ERROR_SERVICE_DATABASE_LOCKED. A failure also sets the last error, which names the lock
  // file when the lock failed.
  DWORD LoadForChange();
  DWORD Save() const;

  // Service names compare ASCII case-insensitively.
  ServiceRecord* Find(std::string_view name);
  void Add(ServiceRecord record) { records_.push_back(std::move(record)); }
  void Remove(std::string_view name);
  const std::vector<ServiceRecord>& Records() const { return records_; }

 private:
  std::vector<ServiceRecord> records_;
  int lockFile_ = -1;
};

// How long a change waits for the lock another program holds (real time).
inline constexpr std::chrono::milliseconds kDatabaseLockPatience{2000};
// For tests, which need not wait as long.
void SetDatabaseLockPatience(std::chrono::milliseconds patience);

// Whether a text can be stored as a service name (not empty, at most 256 characters, no
// brackets, slashes, '=' or line breaks) or as a value (no line breaks).
bool IsStorableName(std::string_view name);
bool IsStorableValue(std::string_view value);

// Names of services and devices compare ASCII case-insensitively.
bool SameName(std::string_view a, std::string_view b);

}  // namespace svc_detail
