#include <cstring>

#include "platform/rtl/core/WinError.h"
#include "platform/rtl/time/Clock.h"
#include "platform/svc/FileApi.h"
#include "platform/svc/PortDriverProtocol.h"
#include "platform/svc/WinIoCtl.h"
#include "platform/svc/WindowsDirectory.h"
#include "portaccess/Port_32.h"

using namespace port_driver;

namespace {

constexpr WORD kDefaultLptBase = 0x378;
constexpr DWORD kBiosLptTable = 0x408;
constexpr std::size_t kLptTableEntries = 3;
constexpr DWORD kLptTableLength = kLptTableEntries * sizeof(WORD);
// The record's bytes that ClearFields zeroes: everything ahead of the linear address.
constexpr std::size_t kClearedRecordBytes = 24;
// Pauses that give the driver time to settle between the steps of closing, in ms.
constexpr DWORD kClosePause = 100;
constexpr DWORD kDestroyFirstPause = 100;
constexpr DWORD kDestroySecondPause = 200;

}  // namespace

TZelPort::TZelPort(TComponent* AOwner) : TComponent(AOwner) {
  ClearFields();
  DriverName = "MARVEXIO";
  const UINT size = GetWindowsDirectoryA(nullptr, 0);
  std::string windows(size, '\0');
  windows.resize(GetWindowsDirectoryA(windows.data(), size));
  DriverPath = windows + "\\SYSTEM32\\DRIVERS\\" + DriverName + ".SYS";
  DevicePath = "\\\\.\\" + DriverName;
}

TZelPort::~TZelPort() {
  CloseDriver();
  Sleep(kDestroyFirstPause);
  ClearFields();
  Sleep(kDestroySecondPause);
}

void TZelPort::ClearFields() {
  DeviceHandle = INVALID_HANDLE_VALUE;
  ServiceExisted = true;
  DriverWasRunning = true;
  std::memset(IoRecord.data(), 0, kClearedRecordBytes);
  FHardAccess = true;
  FActiveHW = false;
}

DWORD TZelPort::CtlCode(DWORD n) const {
  return CTL_CODE(kPortDeviceType, kPortFunctionBase + n, METHOD_BUFFERED, FILE_ANY_ACCESS);
}

bool TZelPort::InstallDriver() {
  SC_HANDLE service = CreateServiceA(ServiceManager, DriverName.c_str(), DriverName.c_str(), SERVICE_ALL_ACCESS,
                                     SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                     DriverPath.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
  if (service == nullptr) return GetLastError() == ERROR_SERVICE_EXISTS;
  // Only a service this component created is one it may remove.
  ServiceExisted = false;
  CloseServiceHandle(service);
  return true;
}

bool TZelPort::StartDriver() {
  SC_HANDLE service = OpenServiceA(ServiceManager, DriverName.c_str(), SERVICE_ALL_ACCESS);
  if (service == nullptr) return false;
  bool started = StartServiceA(service, 0, nullptr) != 0;
  if (!started && GetLastError() == ERROR_SERVICE_ALREADY_RUNNING) {
    // Running already: not this component's to stop.
    DriverWasRunning = true;
    started = true;
  }
  CloseServiceHandle(service);
  return started;
}

bool TZelPort::StopDriver() {
  SC_HANDLE service = OpenServiceA(ServiceManager, DriverName.c_str(), SERVICE_ALL_ACCESS);
  if (service == nullptr) return false;
  SERVICE_STATUS status{};
  const bool stopped = ControlService(service, SERVICE_CONTROL_STOP, &status) != 0;
  CloseServiceHandle(service);
  return stopped;
}

bool TZelPort::RemoveDriver() {
  SC_HANDLE service = OpenServiceA(ServiceManager, DriverName.c_str(), SERVICE_ALL_ACCESS);
  if (service == nullptr) return false;
  const bool removed = DeleteService(service) != 0;
  CloseServiceHandle(service);
  return removed;
}

HANDLE TZelPort::OpenDevice() const {
  return CreateFileA(DevicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

void TZelPort::InstallStartLoadDriver() {
  ServiceExisted = true;
  DriverWasRunning = true;
  DeviceHandle = OpenDevice();
  if (DeviceHandle != INVALID_HANDLE_VALUE) return;
  DriverWasRunning = false;
  ServiceManager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (ServiceManager == nullptr) return;
  // Each step changes the service database: a lock on it that another program keeps past the
  // service manager's patience would keep every further step out as long, so the attempt ends
  // there, the last error naming the lock.
  bool started = StartDriver();
  if (!started && GetLastError() != ERROR_SERVICE_DATABASE_LOCKED) started = InstallDriver() && StartDriver();
  if (started) DeviceHandle = OpenDevice();
  if (DeviceHandle == INVALID_HANDLE_VALUE) {
    // A driver this component did not start is not its to stop.
    if (!started) DriverWasRunning = true;
    // A driver that cannot be used leaves nothing behind that this component installed.
    ReleaseService();
  }
  CloseServiceHandle(ServiceManager);
  ServiceManager = nullptr;
}

void TZelPort::ReleaseService() {
  if (!DriverWasRunning) StopDriver();
  if (!ServiceExisted) RemoveDriver();
}

void TZelPort::CloseStopUnloadDriver() {
  if (FActiveHW) CloseHandle(DeviceHandle);
  DeviceHandle = INVALID_HANDLE_VALUE;
  ServiceManager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (ServiceManager == nullptr) return;
  ReleaseService();
  CloseServiceHandle(ServiceManager);
  ServiceManager = nullptr;
}

bool TZelPort::OpenDriver() {
  if (FActiveHW) return true;
  ClearFields();
  FLPTBasePort = kDefaultLptBase;
  FLPTNumber = 1;
  InstallStartLoadDriver();
  if (DeviceHandle == INVALID_HANDLE_VALUE) return false;
  FActiveHW = true;

  StoreLe(IoRecord.data() + kPhysicalAddressOffset, sizeof(DWORD), kBiosLptTable);
  StoreLe(IoRecord.data() + kLengthOffset, sizeof(DWORD), kLptTableLength);
  StoreLe(IoRecord.data() + kLinearAddressOffset, sizeof(DWORD), 0);
  Request(kMapPhysical, IoRecord.data(), kIoRecordSize, IoRecord.data(), kIoRecordSize);
  LptTable = reinterpret_cast<const BYTE*>(
      static_cast<std::uintptr_t>(LoadLe(IoRecord.data() + kLinearAddressOffset, sizeof(DWORD))));
  FLptCount = 0;
  for (BYTE n = 1; n <= kLptTableEntries; ++n) {
    if (LptTableEntry(n) != 0) ++FLptCount;
  }
  // A table without ports counts as no table: one port at the usual address is assumed.
  if (FLptCount == 0) FLptCount = 1;
  FLPTBasePort = LptBase(1);
  FLPTNumber = 1;
  return true;
}

void TZelPort::CloseDriver() {
  if (!FActiveHW) return;
  Sleep(kClosePause);
  FHardAccess = true;
  Sleep(kClosePause);
  StoreLe(IoRecord.data() + kLinearAddressOffset, sizeof(DWORD),
          static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(LptTable)));
  StoreLe(IoRecord.data() + kLengthOffset, sizeof(DWORD), kLptTableLength);
  Sleep(kClosePause);
  Request(kUnmapPhysical, IoRecord.data(), kIoRecordSize, IoRecord.data(), kIoRecordSize);
  LptTable = nullptr;
  Sleep(kClosePause);
  CloseStopUnloadDriver();
  Sleep(kClosePause);
  FActiveHW = false;
}

void TZelPort::SetHardAccess(bool value) { FHardAccess = value; }

bool TZelPort::Request(DWORD n, void* in, DWORD inSize, void* out, DWORD outSize) {
  DWORD returned = 0;
  return DeviceIoControl(DeviceHandle, CtlCode(n), in, inSize, out, outSize, &returned, nullptr) != 0;
}

WORD TZelPort::LptTableEntry(BYTE n) const {
  if (LptTable == nullptr) return 0;
  return static_cast<WORD>(LoadLe(LptTable + (n - 1) * sizeof(WORD), sizeof(WORD)));
}

WORD TZelPort::LptBase(BYTE n) const {
  // A zero entry is no port; the usual address stands in rather than port 0.
  const WORD entry = LptTableEntry(n);
  return entry != 0 ? entry : kDefaultLptBase;
}
