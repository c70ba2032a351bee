/*
 * Opens, creates, starts, stops and deletes services by way of handles that hold a service's name,
 * never its database record. Each call loads the database afresh under a process-wide mutex, so it
 * sees what other handles and other processes have changed. Starting, stopping and deleting share
 * one path: resolve the handle, take the locks, find the record, run the change, which saves the
 * database itself. Creating a service follows the same load, change and save order on its own.
 */
#include <mutex>
#include <string>

#include "platform/rtl/core/HandleTable.h"
#include "platform/rtl/core/WinError.h"
#include "platform/svc/Driver.h"
#include "platform/svc/ServiceDatabase.h"
#include "platform/svc/WinSvc.h"

using handles::HandleObject;
using handles::HandleTable;
using svc_detail::InstallDriverImages;
using svc_detail::IsStorableName;
using svc_detail::IsStorableValue;
using svc_detail::LoadDriver;
using svc_detail::ServiceDatabase;
using svc_detail::ServiceRecord;
using svc_detail::UnloadDriver;

namespace {

// Apart from the values of device handles.

struct ManagerObject : HandleObject {};
// Keeps a copy of the name, since records live no longer than the ServiceDatabase object of one
// call. A service deleted through another handle therefore shows up as a failed lookup, not as a
// dangling pointer.
struct ServiceObject : HandleObject {
  explicit ServiceObject(std::string n) : name(std::move(n)) {}
  std::string name;
};

HandleTable& ServiceHandles() {
  static HandleTable table(handles::kServiceHandles);
  return table;
}

// One change of the database at a time within this process.
std::mutex databaseMutex;

// Lets functions that return a handle set the error and return null in one statement.
SC_HANDLE Fail(DWORD error) {
  SetLastError(error);
  return nullptr;
}

SC_HANDLE NewServiceHandle(std::shared_ptr<HandleObject> object) {
  void* handle = ServiceHandles().Add(std::move(object));
  return handle ? static_cast<SC_HANDLE>(handle) : Fail(ERROR_TOO_MANY_OPEN_FILES);
}

bool IsEmpty(const char* text) { return text == nullptr || *text == '\0'; }

// Runs change on the loaded database record of a service handle's service; a change that
// returns anything but ERROR_SUCCESS becomes the last error.
template <typename Change>
BOOL WithService(SC_HANDLE handle, Change change) {
  // A manager handle fails here as well, because the lookup asks for the object's type.
  const auto service = ServiceHandles().Get<ServiceObject>(handle);
  if (!service) return FailWith(ERROR_INVALID_HANDLE);
  // Taken before the database's file lock. The database is declared after it and so destroyed
  // first, which releases the file lock while the mutex is still held.
  std::lock_guard lock(databaseMutex);
  ServiceDatabase database;
  // The last error is set, naming the lock when another program keeps it.
  if (database.LoadForChange() != ERROR_SUCCESS) return 0;
  // The record points into the database's vector, so a change must not use it after adding or
  // removing records.
  ServiceRecord* record = database.Find(service->name);
  if (record == nullptr) return FailWith(ERROR_SERVICE_DOES_NOT_EXIST);
  if (const DWORD error = change(database, *record); error != ERROR_SUCCESS) return FailWith(error);
  return 1;
}

}  // namespace

SC_HANDLE OpenSCManagerA(const char* machineName, const char* databaseName, DWORD /*desiredAccess*/) {
  if (!IsEmpty(machineName) || !IsEmpty(databaseName)) return Fail(ERROR_INVALID_PARAMETER);
  std::lock_guard lock(databaseMutex);
  // Runs under the mutex, so two threads opening the manager don't install the images at the same
  // time.
  if (const DWORD error = InstallDriverImages(); error != ERROR_SUCCESS) return Fail(error);
  ServiceDatabase database;
  // The loaded records are not used: loading here makes an unreadable database fail the opening
  // instead of a later call.
  if (const DWORD error = database.Load(); error != ERROR_SUCCESS) return Fail(error);
  return NewServiceHandle(std::make_shared<ManagerObject>());
}

SC_HANDLE CreateServiceA(SC_HANDLE manager, const char* serviceName, const char* displayName, DWORD /*desiredAccess*/,
                         DWORD serviceType, DWORD startType, DWORD errorControl, const char* binaryPathName,
                         const char* /*loadOrderGroup*/, DWORD* /*tagId*/, const char* /*dependencies*/,
                         const char* /*serviceStartName*/, const char* /*password*/) {
  if (!ServiceHandles().Get<ManagerObject>(manager)) return Fail(ERROR_INVALID_HANDLE);
  if (serviceName == nullptr || !IsStorableName(serviceName)) return Fail(ERROR_INVALID_NAME);
  const std::string display = IsEmpty(displayName) ? serviceName : displayName;
  if (serviceType != SERVICE_KERNEL_DRIVER || IsEmpty(binaryPathName) || !IsStorableValue(display) ||
      !IsStorableValue(binaryPathName)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  std::lock_guard lock(databaseMutex);
  ServiceDatabase database;
  // LoadForChange has already set the last error, so going through Fail is not needed.
  if (database.LoadForChange() != ERROR_SUCCESS) return nullptr;
  if (database.Find(serviceName) != nullptr) return Fail(ERROR_SERVICE_EXISTS);
  database.Add({serviceName, display, serviceType, startType, errorControl, binaryPathName, false});
  if (const DWORD error = database.Save(); error != ERROR_SUCCESS) return Fail(error);
  return NewServiceHandle(std::make_shared<ServiceObject>(serviceName));
}

SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* serviceName, DWORD /*desiredAccess*/) {
  if (!ServiceHandles().Get<ManagerObject>(manager)) return Fail(ERROR_INVALID_HANDLE);
  if (serviceName == nullptr || !IsStorableName(serviceName)) return Fail(ERROR_INVALID_NAME);
  std::lock_guard lock(databaseMutex);
  ServiceDatabase database;
  if (const DWORD error = database.Load(); error != ERROR_SUCCESS) return Fail(error);
  const ServiceRecord* record = database.Find(serviceName);
  if (record == nullptr) return Fail(ERROR_SERVICE_DOES_NOT_EXIST);
  // Takes the name as stored, which may differ in case from the one the caller passed.
  return NewServiceHandle(std::make_shared<ServiceObject>(record->name));
}

BOOL StartServiceA(SC_HANDLE service, DWORD /*numArgs*/, const char** /*args*/) {
  return WithService(service, [](ServiceDatabase& database, ServiceRecord& record) {
    if (record.running) return ERROR_SERVICE_ALREADY_RUNNING;
    // The driver is loaded before the state is saved, so a driver that refuses to start is never
    // recorded as running. When the save fails, the driver is unloaded again to match the file,
    // which still says stopped.
    if (const DWORD error = LoadDriver(record.name, record.imagePath); error != ERROR_SUCCESS) return error;
    record.running = true;
    const DWORD error = database.Save();
    if (error != ERROR_SUCCESS) UnloadDriver(record.name);
    return error;
  });
}

BOOL ControlService(SC_HANDLE service, DWORD control, SERVICE_STATUS* status) {
  return WithService(service, [&](ServiceDatabase& database, ServiceRecord& record) {
    if (control != SERVICE_CONTROL_STOP) return ERROR_INVALID_SERVICE_CONTROL;
    if (!record.running) return ERROR_SERVICE_NOT_ACTIVE;
    // The reverse order of starting: the stopped state is saved first, and a failed save leaves
    // the driver loaded and the file still saying running. The status is filled in only after both
    // steps.
    record.running = false;
    const DWORD error = database.Save();
    if (error != ERROR_SUCCESS) return error;
    UnloadDriver(record.name);
    if (status != nullptr) *status = SERVICE_STATUS{record.type, SERVICE_STOPPED, 0, ERROR_SUCCESS, 0, 0, 0};
    return ERROR_SUCCESS;
  });
}

BOOL DeleteService(SC_HANDLE service) {
  return WithService(service, [](ServiceDatabase& database, ServiceRecord& record) {
    if (record.running) return ERROR_SERVICE_ALREADY_RUNNING;
    // Remove takes a string_view, and a view of record.name would refer to the very record being
    // erased, hence the copy.
    database.Remove(std::string(record.name));
    return database.Save();
  });
}

BOOL CloseServiceHandle(SC_HANDLE handle) {
  return ServiceHandles().Remove(handle) ? 1 : FailWith(ERROR_INVALID_HANDLE);
}
