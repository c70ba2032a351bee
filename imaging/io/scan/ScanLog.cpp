/*
 * Appends time-stamped lines to one process-wide log file, whose name and writing are guarded by a
 * single mutex that each public function holds throughout.
 */
#include "imaging/io/scan/ScanLog.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

std::mutex& LogLock() {
  static std::mutex lock;
  return lock;
}

// Callers must hold LogLock while using the returned reference. The name is created on first use,
// so logging also works during static initialisation.
std::string& LogName() {
  static std::string name;
  return name;
}

std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

void RKTW_SetLogFile(const std::string& FileName) {
  const std::lock_guard<std::mutex> hold(LogLock());
  LogName() = FileName;
  if (FileName.empty()) return;
  // Opening with "w" empties the file; a failure is ignored and the name stays set, so later lines
  // try again.
  if (std::FILE* file = std::fopen(FileName.c_str(), "w")) std::fclose(file);
}

std::string RKTW_GetLogFile() {
  const std::lock_guard<std::mutex> hold(LogLock());
  return LogName();
}

void RKTW_Log(const std::string& Message) {
  const std::lock_guard<std::mutex> hold(LogLock());
  if (LogName().empty()) return;
  std::FILE* file = std::fopen(LogName().c_str(), "a");
  if (!file) return;
  const std::string line = Stamp() + " : " + Message + "\n";
  std::fwrite(line.data(), 1, line.size(), file);
  std::fclose(file);
}
