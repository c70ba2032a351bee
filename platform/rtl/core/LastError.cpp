/*
 * Keeps one record of the last failure for each thread and turns it into text on request. The
 * setters replace the record whole, GetLastError reads the code without clearing it, and
 * LastErrorMessage picks the most specific reason the record holds. Win32ErrorFromErrno only
 * translates and does not touch the record.
 */
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/rtl/core/WinError.h"

namespace {

struct LastError {
  DWORD code = ERROR_SUCCESS;
  int cause = 0;     // errno behind the code, or 0
  std::string path;  // the file or device it concerns, or empty
  std::string reason;  // the reason in words when neither code nor errno says it, or empty
};

// Being per thread, it needs no lock, and a failure on one thread cannot replace the code another
// is about to read.
thread_local LastError last;

std::string CodeText(DWORD error) {
  switch (error) {
    case ERROR_SUCCESS: return "No error";
    case ERROR_INVALID_FUNCTION: return "Invalid function";
    case ERROR_FILE_NOT_FOUND: return "File or device not found";
    case ERROR_TOO_MANY_OPEN_FILES: return "Too many open files";
    case ERROR_ACCESS_DENIED: return "Access denied";
    case ERROR_INVALID_HANDLE: return "Invalid handle";
    case ERROR_INVALID_DATA: return "Invalid data";
    case ERROR_GEN_FAILURE: return "Device not working";
    case ERROR_NOT_SUPPORTED: return "Not supported";
    case ERROR_INVALID_PARAMETER: return "Invalid parameter";
    case ERROR_INSUFFICIENT_BUFFER: return "Buffer too small";
    case ERROR_BAD_EXE_FORMAT: return "Not a loadable driver";
    case ERROR_SERVICE_DATABASE_LOCKED: return "Service database locked";
    case ERROR_SERVICE_ALREADY_RUNNING: return "Service already running";
    case ERROR_SERVICE_DOES_NOT_EXIST: return "No such service";
    case ERROR_SERVICE_NOT_ACTIVE: return "Service not running";
    case ERROR_SERVICE_EXISTS: return "Service already exists";
    case ERROR_INVALID_WINDOW_HANDLE: return "Invalid window handle";
    // A code without a text here still shows its number: 1234 gives "Error 1234".
    default: return "Error " + std::to_string(error);
  }
}

}  // namespace

DWORD GetLastError() { return last.code; }

// Clearing path, cause and reason matters: a path left from an earlier failure would otherwise be
// put before this code's text.
void SetLastError(DWORD error) { last = LastError{error, 0, {}, {}}; }

void SetLastFileError(std::string path, DWORD error, int cause) { last = LastError{error, cause, std::move(path), {}}; }

void SetLastFileErrorText(std::string path, DWORD error, std::string reason) {
  last = LastError{error, 0, std::move(path), std::move(reason)};
}

std::string LastErrorMessage() {
  // Words given by the caller win over the errno's text, and that over the code's. With path
  // "a.dat", ERROR_ACCESS_DENIED and cause 0 the message is "a.dat: Access denied"; with a cause,
  // the system's wording replaces the last part.
  const std::string reason = !last.reason.empty() ? last.reason
                             : last.cause != 0    ? std::generic_category().message(last.cause)
                                                  : CodeText(last.code);
  return last.path.empty() ? reason : last.path + ": " + reason;
}

// Several errnos share one code, so the errno cannot be recovered from it; a caller that wants the
// exact reason shown passes it to SetLastFileError as well.
DWORD Win32ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    case ENOSYS:
    case ENOTSUP:
      return ERROR_NOT_SUPPORTED;
    case EINVAL:
      return ERROR_INVALID_PARAMETER;
    default:
      return ERROR_GEN_FAILURE;
  }
}
