#pragma once
// File-mapping objects and views of them, over mmap.
//
// A mapping handle is an object of this layer, released with CloseFileMapping (handles of
// different kinds are not interchangeable here). Views stay valid after their mapping
// handle is closed, until UnmapViewOfFile.

#include <cstddef>

#include "platform/rtl/core/WinTypes.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// Views start at multiples of this many bytes.
constexpr DWORD kAllocationGranularity = 65536;

// A mapping of the open file descriptor `file` (which the caller keeps and may close).
// A maximum size of 0 maps the whole file; a size beyond the file's end, an empty file and
// an unknown protection give null. attributes and name must be null.
HANDLE CreateFileMapping(int file, void* attributes, DWORD protect, DWORD maximumSizeHigh, DWORD maximumSizeLow,
                         const char* name);
BOOL CloseFileMapping(HANDLE mapping);

// Maps `bytes` bytes (0: up to the mapping's end) from the offset, which must be a multiple
// of kAllocationGranularity and, with the bytes, lie inside the mapping. Write access needs
// a PAGE_READWRITE mapping. Null on any failure.
void* MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD fileOffsetHigh, DWORD fileOffsetLow,
                    std::size_t bytes);
// False for an address that is not the start of a mapped view.
BOOL UnmapViewOfFile(const void* baseAddress);
