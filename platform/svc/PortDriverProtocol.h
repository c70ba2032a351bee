#pragma once
// The requests of the port driver (device "\\.\MARVEXIO") and the layout of their buffers.
// The I/O-control code of request n is CTL_CODE(kPortDeviceType, kPortFunctionBase + n,
// METHOD_BUFFERED, FILE_ANY_ACCESS). Numbers are little-endian.

#include <cstddef>

#include "platform/rtl/core/WinTypes.h"

namespace port_driver {

constexpr DWORD kPortDeviceType = 0x8000;
constexpr DWORD kPortFunctionBase = 0x800;

enum Request : DWORD {
  kRunBatch = 10,        // command records (below), 4 bytes each, in and out
  kReadByte = 11,        // IoRecord: port in, value out
  kWriteByte = 12,       // IoRecord: port and value in
  kReadWord = 13,
  kWriteWord = 14,
  kReadDword = 15,
  kWriteDword = 16,
  kReadBytes = 18,       // block: port, count (16 bits each), then count bytes out
  kWriteBytes = 19,      // block with the bytes going in
  kReadWords = 20,       // block with 2 x count bytes out
  kWriteWords = 21,
  kMapPhysical = 26,     // IoRecord: physical address and length in, linear address out
  kUnmapPhysical = 27,   // IoRecord: linear address and length in
  kIdentifyDisk = 30,    // 4-byte drive selector in, 512 bytes out
};

// The 48-byte IoRecord.
constexpr std::size_t kIoRecordSize = 48;
constexpr std::size_t kPhysicalAddressOffset = 8;
constexpr std::size_t kLengthOffset = 20;
constexpr std::size_t kLinearAddressOffset = 24;
constexpr std::size_t kPortOffset = 28;
constexpr std::size_t kValueOffset = 32;

// Block requests: port and count ahead of the data.
constexpr std::size_t kBlockHeadSize = 4;

// A command record of request 10: byte 0 the command, byte 1 the value (written, or read
// back), bytes 2-3 the port. The driver checks every record before it runs any.
constexpr std::size_t kCommandSize = 4;
constexpr std::size_t kCommandValueOffset = 1;
constexpr std::size_t kCommandPortOffset = 2;
enum Command : BYTE {
  kCommandWriteByte = 1,
  kCommandReadByte = 2,
};

// Request 30: the selector is the IDE channel number, plus 256 for the slave drive.
constexpr std::size_t kIdentifySelectorSize = 4;
constexpr std::size_t kIdentifySize = 512;

}  // namespace port_driver

namespace port_driver {

// The little-endian number of `bytes` bytes (at most 4) at p.
inline DWORD LoadLe(const BYTE* p, std::size_t bytes) {
  DWORD value = 0;
  for (std::size_t i = bytes; i-- > 0;) value = (value << 8) | p[i];
  return value;
}

inline void StoreLe(BYTE* p, std::size_t bytes, DWORD value) {
  for (std::size_t i = 0; i < bytes; ++i, value >>= 8) p[i] = static_cast<BYTE>(value);
}

}  // namespace port_driver
