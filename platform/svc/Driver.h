#pragma once
// Internal to the platform layer: the drivers that run inside this process in place of
// kernel drivers, and the loading of them by the service manager and the device files.
//
// A driver image is a file whose text is "TOLVANE DRIVER <name>\n"; <name> names one of
// the layer's built-in drivers, which creates the device of that name. The service manager
// installs the images of all built-in drivers into <Windows directory>/SYSTEM32/DRIVERS
// (as <name>.SYS) when they are missing there.

#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/core/WinTypes.h"

namespace svc_detail {

class Driver {
 public:
  virtual ~Driver() = default;
  // Answers one buffered request in place: buffer holds inSize bytes of input and has room
  // for max(inSize, outSize) bytes. Sets returned to the number of bytes answered and
  // returns ERROR_SUCCESS or the request's error.
  virtual DWORD IoControl(DWORD code, unsigned char* buffer, DWORD inSize, DWORD outSize, DWORD& returned) = 0;
};

// Writes the images of the built-in drivers that are missing; returns ERROR_SUCCESS or why
// the folder could not be written.
DWORD InstallDriverImages();

// Loads the driver whose image lies at imagePath (a path of the original platform or a
// native one) for the service; ERROR_FILE_NOT_FOUND when the image is missing,
// ERROR_BAD_EXE_FORMAT when it is not a built-in driver's image, else the driver's own
// reason for refusing to start.
DWORD LoadDriver(const std::string& serviceName, const std::string& imagePath);
void UnloadDriver(const std::string& serviceName);

// The driver whose device has this name, when the service database lists its service as
// running; loaded now if this process has not loaded it yet. Null with the error
// (ERROR_FILE_NOT_FOUND when no running driver has that device).
std::shared_ptr<Driver> DriverOfDevice(std::string_view deviceName, DWORD& error);

}  // namespace svc_detail
