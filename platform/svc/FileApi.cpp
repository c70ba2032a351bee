#include "platform/svc/FileApi.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/comm/WinComm.h"
#include "platform/rtl/core/HandleTable.h"
#include "platform/rtl/core/WinError.h"
#include "platform/svc/Driver.h"

using handles::OpenHandles;
using svc_detail::Driver;
using svc_detail::DriverOfDevice;

namespace {

constexpr std::string_view kDevicePrefix = "\\\\.\\";
// No request of the layer's drivers moves more; larger buffers are refused, not allocated.
constexpr DWORD kMaxTransfer = 1u << 20;

struct DeviceFile : handles::FileObject {
  explicit DeviceFile(std::shared_ptr<Driver> d) : driver(std::move(d)) {}
  std::shared_ptr<Driver> driver;
};

HANDLE FailOpen(DWORD error) {
  SetLastError(error);
  return INVALID_HANDLE_VALUE;
}

HANDLE NewFileHandle(std::shared_ptr<handles::HandleObject> object) {
  void* handle = OpenHandles().Add(std::move(object));
  return handle ? handle : FailOpen(ERROR_TOO_MANY_OPEN_FILES);
}

}  // namespace

// The one place where file names are routed to the subsystem that opens them.
HANDLE CreateFileA(const char* fileName, DWORD, DWORD, void*, DWORD, DWORD, HANDLE) {
  if (fileName == nullptr) return FailOpen(ERROR_INVALID_PARAMETER);
  const std::string_view name = fileName;
  if (IsCommPortName(name)) {
    auto port = OpenCommPort(name);
    return port ? NewFileHandle(std::move(port)) : INVALID_HANDLE_VALUE;
  }
  if (!name.starts_with(kDevicePrefix)) return FailOpen(ERROR_FILE_NOT_FOUND);
  DWORD error = ERROR_SUCCESS;
  std::shared_ptr<Driver> driver = DriverOfDevice(name.substr(kDevicePrefix.size()), error);
  if (!driver) return FailOpen(error);
  return NewFileHandle(std::make_shared<DeviceFile>(std::move(driver)));
}

BOOL CloseHandle(HANDLE handle) {
  return OpenHandles().Remove<handles::FileObject>(handle) ? 1 : FailWith(ERROR_INVALID_HANDLE);
}

BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, const void* inBuffer, DWORD inSize, void* outBuffer,
                     DWORD outSize, DWORD* bytesReturned, void* overlapped) {
  const auto file = OpenHandles().Get<DeviceFile>(device);
  if (!file) return FailWith(ERROR_INVALID_HANDLE);
  if (overlapped != nullptr || (inSize > 0 && inBuffer == nullptr) || (outSize > 0 && outBuffer == nullptr)) {
    return FailWith(ERROR_INVALID_PARAMETER);
  }
  if (inSize > kMaxTransfer || outSize > kMaxTransfer) return FailWith(ERROR_INVALID_PARAMETER);
  // The driver works on a buffer of its own, as buffered requests do: the caller's input is
  // copied in first, so input and output may share memory.
  std::vector<unsigned char> buffer(std::max(inSize, outSize));
  if (inSize > 0) std::memcpy(buffer.data(), inBuffer, inSize);
  DWORD returned = 0;
  const DWORD error = file->driver->IoControl(ioControlCode, buffer.data(), inSize, outSize, returned);
  returned = std::min(returned, outSize);
  if (returned > 0) std::memcpy(outBuffer, buffer.data(), returned);
  if (bytesReturned != nullptr) *bytesReturned = returned;
  return error == ERROR_SUCCESS ? 1 : FailWith(error);
}
