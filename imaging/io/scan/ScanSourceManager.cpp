/*
 * Shares the process-wide SANE library between TRKTWainShared records by counting them: the first
 * load runs sane_init, the last release for good runs sane_exit. A record's Loaded flag marks that
 * it holds one count, so loading or releasing it twice does not count twice. Listing devices loads
 * the library on demand, and the default device falls back on that list.
 */
#include "imaging/io/scan/ScanSourceManager.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include <sane/sane.h>

#include "imaging/io/scan/ScanLog.h"

namespace {

std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

// Read and changed only while LibraryLock is held.
int& LibraryUsers() {
  static int users = 0;
  return users;
}

}  // namespace

bool RKTW_LoadSourceManager(TRKTWainShared& Shared) {
  RKTW_Log("RKTW_LoadSourceManager");
  if (Shared.Loaded) {
    RKTW_Log("  RKTW_LoadSourceManager : already loaded");
    return true;
  }
  const std::lock_guard<std::mutex> hold(LibraryLock());
  if (LibraryUsers() == 0) {
    SANE_Int version = 0;
    if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) {
      RKTW_Log("  RKTW_LoadSourceManager : FAILED!");
      return false;
    }
  }
  // Counted only once sane_init has succeeded, so after a failure Loaded stays false and the next
  // call tries again.
  ++LibraryUsers();
  Shared.Loaded = true;
  RKTW_Log("  RKTW_LoadSourceManager : Load OK");
  return true;
}

void RKTW_UnloadSourceManager(TRKTWainShared& Shared, bool ForGood) {
  RKTW_Log("RKTW_UnloadSourceManager");
  if (!Shared.Loaded) return;
  if (!ForGood) {
    RKTW_Log("  RKTW_UnloadSourceManager not Unloaded, for future uses");
    return;
  }
  const std::lock_guard<std::mutex> hold(LibraryLock());
  Shared.Loaded = false;
  if (--LibraryUsers() == 0) sane_exit();
  RKTW_Log("  RKTW_UnloadSourceManager : Unload OK");
}

void RKTW_GetSourceList(std::vector<TRKTWIdentity>& List, TRKTWainShared& Shared) {
  List.clear();
  if (!RKTW_LoadSourceManager(Shared)) return;
  const SANE_Device** devices = nullptr;
  // SANE_TRUE limits the search to devices attached to this machine; the array ends with a null
  // pointer.
  if (sane_get_devices(&devices, SANE_TRUE) != SANE_STATUS_GOOD || !devices) return;
  for (const SANE_Device** d = devices; *d; ++d)
    if ((*d)->name && *(*d)->name)
      List.push_back({(*d)->name, (*d)->vendor ? (*d)->vendor : "", (*d)->model ? (*d)->model : ""});
}

std::string RKTW_GetDefaultSource(TRKTWainShared& Shared) {
  if (const char* chosen = std::getenv("SANE_DEFAULT_DEVICE"); chosen && *chosen) return chosen;
  std::vector<TRKTWIdentity> list;
  RKTW_GetSourceList(list, Shared);
  return list.empty() ? std::string() : list.front().ProductName;
}

bool RKTW_SelectImageSource(std::string& ProductName, TRKTWainShared&) {
  ProductName.clear();
  return false;
}

void RKTW_FreeResources(TRKTWainShared& Shared) {
  // The callback is cleared before it runs, so a nested call cannot run it twice, and it runs
  // while the library is still loaded.
  if (Shared.EndNonModal) std::exchange(Shared.EndNonModal, nullptr)();
  RKTW_UnloadSourceManager(Shared, true);
}
