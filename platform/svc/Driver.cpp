/*
 * Maps services to drivers compiled into the program. An image file is one line of text naming a
 * built-in driver; loading reads it, finds the name in a table and calls that entry's start
 * function. The drivers running in this process are kept in a list under one mutex, and
 * DriverOfDevice first brings that list into line with the service database, then loads a missing
 * driver on demand.
 */
#include "platform/svc/Driver.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "platform/rtl/settings/IniFile.h"
#include "platform/svc/PortDriver.h"
#include "platform/svc/ServiceDatabase.h"
#include "platform/svc/WindowsDirectory.h"

namespace svc_detail {

namespace {

constexpr std::string_view kImageMagic = "TOLVANE DRIVER ";
// An image is one short line; reading more than this proves it is not one of ours.
constexpr std::streamsize kMaxImageSize = 256;

struct BuiltInDriver {
  std::string_view name;  // also the name of the device it creates
  std::unique_ptr<Driver> (*start)(DWORD& error);
};

const BuiltInDriver kBuiltInDrivers[] = {
    {kPortDriverName, &StartPortDriver},
};

// The list shares ownership: a driver handed out by DriverOfDevice lives on after its entry is
// removed, until the last holder lets go.
struct LoadedDriver {
  std::string service;
  std::string_view device;
  std::shared_ptr<Driver> driver;
};

std::mutex loadedMutex;
std::vector<LoadedDriver> loaded;  // guarded by loadedMutex

std::string ImageText(std::string_view driverName) { return std::string(kImageMagic) + std::string(driverName) + "\n"; }

std::filesystem::path DriversFolder() {
  return std::filesystem::path(PlatformStateFolder()) / "windows" / "SYSTEM32" / "DRIVERS";
}

// The built-in driver an image stands for, or null with the error.
const BuiltInDriver* ReadImage(const std::string& imagePath, DWORD& error) {
  std::ifstream in(NativePath(imagePath), std::ios::binary);
  if (!in) {
    error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno);
    return nullptr;
  }
  std::string text(kMaxImageSize, '\0');
  in.read(text.data(), kMaxImageSize);
  // Cut to what was read, since the whole text must match: a missing line end or an extra byte
  // makes the image invalid.
  text.resize(static_cast<std::size_t>(in.gcount()));
  for (const BuiltInDriver& driver : kBuiltInDrivers) {
    if (text == ImageText(driver.name)) return &driver;
  }
  error = ERROR_BAD_EXE_FORMAT;
  return nullptr;
}

// Caller holds loadedMutex.
DWORD LoadLocked(const std::string& serviceName, const std::string& imagePath) {
  DWORD error = ERROR_SUCCESS;
  const BuiltInDriver* builtIn = ReadImage(imagePath, error);
  if (builtIn == nullptr) return error;
  std::shared_ptr<Driver> driver = builtIn->start(error);
  if (!driver) return error;
  // The service's earlier driver is dropped only once the new one has started, so a failed load
  // leaves it in place.
  std::erase_if(loaded, [&](const LoadedDriver& d) { return SameName(d.service, serviceName); });
  // Added at the end, where DriverOfDevice picks it up.
  loaded.push_back({serviceName, builtIn->name, std::move(driver)});
  return ERROR_SUCCESS;
}

}  // namespace

DWORD InstallDriverImages() {
  std::error_code fsError;
  std::filesystem::create_directories(DriversFolder(), fsError);
  if (fsError) return Win32ErrorFromErrno(fsError.value());
  for (const BuiltInDriver& driver : kBuiltInDrivers) {
    const auto image = DriversFolder() / (std::string(driver.name) + ".SYS");
    // An image already there is left as it is, whatever it contains.
    if (std::filesystem::exists(image, fsError)) continue;
    const std::string text = ImageText(driver.name);
    try {
      SaveFileSafely(image.string(), [&text](TStream& out) {
        out.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
      });
    } catch (const Exception&) {
      // Stops at the first failure; images written before it stay.
      return ERROR_ACCESS_DENIED;
    }
  }
  return ERROR_SUCCESS;
}

DWORD LoadDriver(const std::string& serviceName, const std::string& imagePath) {
  std::lock_guard lock(loadedMutex);
  return LoadLocked(serviceName, imagePath);
}

void UnloadDriver(const std::string& serviceName) {
  std::lock_guard lock(loadedMutex);
  std::erase_if(loaded, [&](const LoadedDriver& d) { return SameName(d.service, serviceName); });
}

std::shared_ptr<Driver> DriverOfDevice(std::string_view deviceName, DWORD& error) {
  // The database is the truth: another process may have stopped a driver loaded here, or a
  // previous run may have left one running that this process has not loaded yet.
  ServiceDatabase database;
  error = database.Load();
  if (error != ERROR_SUCCESS) return nullptr;
  std::lock_guard lock(loadedMutex);
  // Removes drivers whose service is gone from the database or no longer marked as running.
  std::erase_if(loaded, [&](const LoadedDriver& d) {
    const ServiceRecord* service = database.Find(d.service);
    return service == nullptr || !service->running;
  });
  // The answer if no running service has an image for this device.
  error = ERROR_FILE_NOT_FOUND;
  for (const ServiceRecord& service : database.Records()) {
    if (!service.running) continue;
    for (const LoadedDriver& d : loaded) {
      if (SameName(d.service, service.name) && SameName(d.device, deviceName)) return d.driver;
    }
    // Kept apart from the caller's error: a service whose image cannot be read is passed over and
    // must not decide the result.
    DWORD imageError = ERROR_SUCCESS;
    const BuiltInDriver* builtIn = ReadImage(service.imagePath, imageError);
    if (builtIn == nullptr || !SameName(builtIn->name, deviceName)) continue;
    error = LoadLocked(service.name, service.imagePath);
    // The mutex is still held, so the last entry is the one LoadLocked just added. The first
    // matching service settles the search, even if its driver fails to start.
    return error == ERROR_SUCCESS ? loaded.back().driver : nullptr;
  }
  return nullptr;
}

}  // namespace svc_detail
