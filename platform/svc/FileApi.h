#pragma once
// Opening, closing and controlling devices by their file names.
//
// "COMn" and "\\.\COMn" open serial port n (see platform/comm/WinComm.h). Other
// "\\.\NAME" open the device NAME of a running driver (see WinSvc.h); a driver that the
// service database lists as running but that this process has not loaded yet is loaded on
// that first open. Other names are not devices of this layer and fail with
// ERROR_FILE_NOT_FOUND. Every failure sets the thread's last error.

#include "platform/rtl/core/WinTypes.h"

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

// Returns INVALID_HANDLE_VALUE on failure. Share modes, security attributes, creation
// disposition, flags and template are accepted and not used: devices always exist and
// may be opened more than once.
HANDLE CreateFileA(const char* fileName, DWORD desiredAccess, DWORD shareMode, void* securityAttributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);
BOOL CloseHandle(HANDLE handle);

// A buffered request: the driver sees one buffer holding the input bytes, answers into
// it, and at most outSize of the bytes it returns are copied to outBuffer. The two buffers
// may be the same. Overlapped operation is not supported (overlapped must be null).
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, const void* inBuffer, DWORD inSize, void* outBuffer,
                     DWORD outSize, DWORD* bytesReturned, void* overlapped);
