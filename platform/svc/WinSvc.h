#pragma once
// The service manager: installs, starts, stops and removes drivers. The services are kept
// in the platform layer's service database (see WindowsDirectory.h for the folder), so
// that a service installed or a driver started by one run is found by the next; a driver
// itself runs inside each process that uses it. Opening the manager installs the images
// of the layer's built-in drivers into the Windows directory's SYSTEM32\DRIVERS folder when
// they are missing.
//
// Failures return null or FALSE and set the thread's last error:
//   ERROR_ACCESS_DENIED            the state folder or database cannot be written
//   ERROR_INVALID_DATA             the database file is not in the database's form
//   ERROR_INVALID_HANDLE           not a manager or service handle of the right kind
//   ERROR_INVALID_NAME             a service name that cannot be stored
//   ERROR_SERVICE_EXISTS           CreateServiceA of an installed name
//   ERROR_SERVICE_DOES_NOT_EXIST   OpenServiceA of a name not installed
//   ERROR_SERVICE_ALREADY_RUNNING  StartServiceA of a running service; DeleteService of
//                                  one (stop it first)
//   ERROR_SERVICE_NOT_ACTIVE       ControlService(SERVICE_CONTROL_STOP) of a stopped one
//   ERROR_FILE_NOT_FOUND           StartServiceA when the driver image is missing
//   ERROR_BAD_EXE_FORMAT           StartServiceA when the image is no driver of the layer
//   and the driver's own reason when it refuses to start (see PortDriver.h).

#include "platform/rtl/core/WinTypes.h"

struct SC_HANDLE__;
using SC_HANDLE = SC_HANDLE__*;

constexpr DWORD ERROR_INVALID_NAME = 123;
constexpr DWORD ERROR_INVALID_SERVICE_CONTROL = 1052;

constexpr DWORD SC_MANAGER_ALL_ACCESS = 0xF003F;
constexpr DWORD SERVICE_ALL_ACCESS = 0xF01FF;
constexpr DWORD SERVICE_KERNEL_DRIVER = 0x1;
constexpr DWORD SERVICE_DEMAND_START = 0x3;
constexpr DWORD SERVICE_ERROR_NORMAL = 0x1;
constexpr DWORD SERVICE_CONTROL_STOP = 0x1;
constexpr DWORD SERVICE_STOPPED = 0x1;

struct SERVICE_STATUS {
  DWORD dwServiceType;
  DWORD dwCurrentState;
  DWORD dwControlsAccepted;
  DWORD dwWin32ExitCode;
  DWORD dwServiceSpecificExitCode;
  DWORD dwCheckPoint;
  DWORD dwWaitHint;
};

// Only the local machine's active database exists: machineName and databaseName must be
// null or empty. Access rights are granted as asked.
SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName, DWORD desiredAccess);
// Only kernel drivers can be installed (any other type: ERROR_INVALID_PARAMETER); group,
// tag, dependencies and account are not used.
SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* serviceName, const char* displayName, DWORD desiredAccess,
                         DWORD serviceType, DWORD startType, DWORD errorControl, const char* binaryPathName,
                         const char* loadOrderGroup, DWORD* tagId, const char* dependencies,
                         const char* serviceStartName, const char* password);
SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* serviceName, DWORD desiredAccess);
// Drivers take no arguments; they are ignored.
BOOL StartServiceA(SC_HANDLE service, DWORD numArgs, const char** args);
// Only SERVICE_CONTROL_STOP (else ERROR_INVALID_SERVICE_CONTROL). status may be null.
BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status);
BOOL DeleteService(SC_HANDLE service);
BOOL CloseServiceHandle(SC_HANDLE handle);
