#pragma once
// The calling thread's last-error code and the error numbers the service manager, the
// device files, the port driver and the window functions report.

#include <string>

#include "platform/rtl/core/WinTypes.h"

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_INVALID_DATA = 13;
constexpr DWORD ERROR_GEN_FAILURE = 31;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_BAD_EXE_FORMAT = 193;
constexpr DWORD ERROR_SERVICE_DATABASE_LOCKED = 1055;
constexpr DWORD ERROR_SERVICE_ALREADY_RUNNING = 1056;
constexpr DWORD ERROR_SERVICE_DOES_NOT_EXIST = 1060;
constexpr DWORD ERROR_SERVICE_NOT_ACTIVE = 1062;
constexpr DWORD ERROR_SERVICE_EXISTS = 1073;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;

DWORD GetLastError();
// Sets the code alone; the message is then the code's own text.
void SetLastError(DWORD error);
// A call on the file or device `path` failed: `error` is the code callers see, and `cause`,
// when not 0, the errno of the system call that failed, whose reason says more than the code.
void SetLastFileError(std::string path, DWORD error, int cause);
// The same with the reason in words, for failures that no errno describes (a library's own
// error, a device that did not answer).
void SetLastFileErrorText(std::string path, DWORD error, std::string reason);
// The calling thread's last error in words for the operator: "<path>: <reason>", or only the
// reason when no file was named. The reason is the system's text for the errno when one was
// kept, else the text of the code.
std::string LastErrorMessage();
// What a failing call that returns BOOL does: sets the last error and returns FALSE.
inline BOOL FailWith(DWORD error) {
  SetLastError(error);
  return 0;
}

// The error code that stands for a failed system call's errno.
DWORD Win32ErrorFromErrno(int error);
