#pragma once
// The system's temporary folder, unique temporary file names, and the release of large
// temporary files.

#include "platform/rtl/core/WinTypes.h"

constexpr DWORD MAX_PATH = 260;

// Copies the temporary folder, ending in '/', with its terminating zero into buffer and
// returns its length without the zero. When bufferLength is too small nothing is copied
// and the length needed (zero included) is returned. The folder is $TMPDIR when that is
// set and not empty, otherwise "/tmp/".
DWORD GetTempPath(DWORD bufferLength, char* buffer);

// Creates a new empty file named <path>/<prefix><six unique characters>.tmp and writes its
// name (at most MAX_PATH bytes with the zero) to tempFileName. `unique` must be 0: names
// are always made unique by creating the file. Returns 0 when the file cannot be created
// or its name does not fit, with tempFileName left empty.
UINT GetTempFileName(const char* path, const char* prefix, UINT unique, char* tempFileName);

// Closes the descriptor on a thread kept for that, in the order given. The last close of a
// deleted file of gigabytes is long: the kernel gives its blocks and cached pages back there,
// a good part of a second, which the caller (a view being freed) must not wait for. The
// process waits for that thread at its normal end (exit, or the return from main), so that
// no descriptor given here is left open then; when the thread cannot take it (it could not
// be started, or the process is ending), the descriptor is closed at once.
void CloseInBackground(int fd);
// Returns once every descriptor given to CloseInBackground so far is closed.
void WaitForBackgroundCloses();
