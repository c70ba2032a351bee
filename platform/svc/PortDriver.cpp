/*
 * Answers the port driver's I/O-control requests on a backend chosen once, at start, so a later
 * change of setting does not reach a running driver. IoControl decodes the code and hands the
 * buffer to one handler, which checks the sizes, picks its fields out of the bytes, calls the
 * backend and writes the answer over the input. Map and Unmap also share the table of live
 * mappings, which a mutex guards because requests may come from several threads.
 */
#include "platform/svc/PortDriver.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/rtl/core/WinError.h"
#include "platform/svc/PortBackend.h"
#include "platform/svc/PortDriverProtocol.h"
#include "platform/svc/WinIoCtl.h"

namespace svc_detail {

namespace {
// The protocol's names are taken in here only, so that they reach no other source compiled
// in the same unit.
namespace port_device {

using namespace port_driver;

constexpr std::uint64_t kLowAddressLimit = 0x100000000ull;
constexpr std::size_t kPortFieldSize = 2;
constexpr std::size_t kDwordSize = 4;

#ifdef MAP_32BIT
// Asks the kernel for an address that fits 32 bits. Where the flag does not exist, Map's check
// against kLowAddressLimit alone decides whether the page can be used.
constexpr int kLowMapFlag = MAP_32BIT;
#else
constexpr int kLowMapFlag = 0;
#endif

// The request number of an I/O-control code of this driver.
std::optional<DWORD> RequestOf(DWORD code) {
  // For kReadByte the code is 0x8000202C: shifted right by 2 and masked it gives 0x80B, and less
  // the base 0x800 that is request 11.
  const DWORD function = (code >> 2) & 0xFFF;
  // Rebuilding the whole code from the function number checks device type, method and access in
  // one comparison. The base check keeps the subtraction below from wrapping.
  if (code != CTL_CODE(kPortDeviceType, function, METHOD_BUFFERED, FILE_ANY_ACCESS) || function < kPortFunctionBase) {
    return std::nullopt;
  }
  return function - kPortFunctionBase;
}

// The sum is made in 64 bits because a record's port field has 32 and could wrap. Port 0xFFFE with
// width 2 ends at 0x10000 and fits; with width 4 it does not.
bool FitsPortSpace(DWORD port, unsigned width) { return std::uint64_t{port} + width <= kPortSpaceSize; }

class PortDriver final : public Driver {
 public:
  explicit PortDriver(PortBackend& backend) : backend_(backend), pageSize_(static_cast<DWORD>(::sysconf(_SC_PAGESIZE))) {}
  ~PortDriver() override {
    for (const auto& [linear, mapping] : mappings_) ::munmap(mapping.page, pageSize_);
  }

  DWORD IoControl(DWORD code, BYTE* buffer, DWORD inSize, DWORD outSize, DWORD& returned) override {
    returned = 0;
    const auto request = RequestOf(code);
    if (!request) return ERROR_INVALID_FUNCTION;
    switch (*request) {
      case kRunBatch:
        return RunBatch(buffer, inSize, outSize, returned);
      case kReadByte:
        return Single(buffer, inSize, outSize, 1, true, returned);
      case kWriteByte:
        return Single(buffer, inSize, outSize, 1, false, returned);
      case kReadWord:
        return Single(buffer, inSize, outSize, 2, true, returned);
      case kWriteWord:
        return Single(buffer, inSize, outSize, 2, false, returned);
      case kReadDword:
        return Single(buffer, inSize, outSize, 4, true, returned);
      case kWriteDword:
        return Single(buffer, inSize, outSize, 4, false, returned);
      case kReadBytes:
        return Block(buffer, inSize, outSize, 1, true, returned);
      case kWriteBytes:
        return Block(buffer, inSize, outSize, 1, false, returned);
      case kReadWords:
        return Block(buffer, inSize, outSize, 2, true, returned);
      case kWriteWords:
        return Block(buffer, inSize, outSize, 2, false, returned);
      case kMapPhysical:
        return Map(buffer, inSize, outSize, returned);
      case kUnmapPhysical:
        return Unmap(buffer, inSize, outSize, returned);
      case kIdentifyDisk:
        return Identify(buffer, inSize, outSize, returned);
      default:
        return ERROR_INVALID_FUNCTION;
    }
  }

 private:
  struct Mapping {
    // Start of the page, as munmap needs it; the table's key also includes the offset within the
    // page.
    void* page;
    DWORD length;
  };

  DWORD Single(BYTE* record, DWORD inSize, DWORD outSize, unsigned width, bool read, DWORD& returned) {
    if (inSize < kIoRecordSize || outSize < kIoRecordSize) return ERROR_INSUFFICIENT_BUFFER;
    const DWORD port = LoadLe(record + kPortOffset, kDwordSize);
    if (!FitsPortSpace(port, width)) return ERROR_INVALID_PARAMETER;
    if (read) {
      // A read fills all four bytes of the value field, whereas a write takes only its low width
      // bytes.
      StoreLe(record + kValueOffset, kDwordSize, backend_.In(static_cast<WORD>(port), width));
    } else {
      backend_.Out(static_cast<WORD>(port), width, LoadLe(record + kValueOffset, width));
    }
    returned = kIoRecordSize;
    return ERROR_SUCCESS;
  }

  DWORD Block(BYTE* block, DWORD inSize, DWORD outSize, unsigned width, bool read, DWORD& returned) {
    if (inSize < kBlockHeadSize) return ERROR_INSUFFICIENT_BUFFER;
    const auto port = static_cast<WORD>(LoadLe(block, kPortFieldSize));
    const DWORD count = LoadLe(block + kPortFieldSize, kPortFieldSize);
    // Cannot overflow: count comes from 16 bits, so the largest size is 4 + 65535 * 2 = 131074.
    // Three words make 10 bytes.
    const DWORD size = static_cast<DWORD>(kBlockHeadSize) + count * width;
    // A read needs room for its answer, a write needs all its data present; the head alone is
    // required of the input in both cases.
    if ((read ? outSize : inSize) < size) return ERROR_INSUFFICIENT_BUFFER;
    if (!FitsPortSpace(port, width)) return ERROR_INVALID_PARAMETER;
    BYTE* data = block + kBlockHeadSize;
    // Only the data pointer advances: every element goes through the same port, so checking one
    // access covers them all.
    for (DWORD i = 0; i < count; ++i, data += width) {
      if (read) StoreLe(data, width, backend_.In(port, width));
      else backend_.Out(port, width, LoadLe(data, width));
    }
    returned = read ? size : 0;
    return ERROR_SUCCESS;
  }

  DWORD RunBatch(BYTE* commands, DWORD inSize, DWORD outSize, DWORD& returned) {
    if (inSize % kCommandSize != 0) return ERROR_INVALID_PARAMETER;
    if (outSize < inSize) return ERROR_INSUFFICIENT_BUFFER;
    // A separate pass, because port writes cannot be taken back: an unknown command in the last
    // record must stop the first from running.
    for (DWORD at = 0; at < inSize; at += kCommandSize) {
      if (commands[at] != kCommandWriteByte && commands[at] != kCommandReadByte) return ERROR_INVALID_PARAMETER;
    }
    for (BYTE* command = commands; command < commands + inSize; command += kCommandSize) {
      // No range check is needed: a 16-bit port accessed one byte wide cannot leave the port
      // space.
      const auto port = static_cast<WORD>(LoadLe(command + kCommandPortOffset, kPortFieldSize));
      BYTE& value = command[kCommandValueOffset];
      if (command[0] == kCommandWriteByte) backend_.Out(port, 1, value);
      else value = static_cast<BYTE>(backend_.In(port, 1));
    }
    returned = inSize;
    return ERROR_SUCCESS;
  }

  DWORD Map(BYTE* record, DWORD inSize, DWORD outSize, DWORD& returned) {
    if (inSize < kIoRecordSize || outSize < kIoRecordSize) return ERROR_INSUFFICIENT_BUFFER;
    const DWORD physical = LoadLe(record + kPhysicalAddressOffset, kDwordSize);
    const DWORD length = LoadLe(record + kLengthOffset, kDwordSize);
    const DWORD offset = physical % pageSize_;
    // Subtracting from the page size avoids the overflow that offset + length could have. With
    // 4096-byte pages, physical 0xF0010 has offset 0x10 and allows at most 4080 bytes.
    if (length == 0 || length > pageSize_ - offset) return ERROR_INVALID_PARAMETER;
    // Read before any page is mapped, so a refusal by the backend leaves nothing to release.
    std::vector<BYTE> bytes(length);
    if (const DWORD error = backend_.ReadPhysical(physical, length, bytes.data()); error != ERROR_SUCCESS) {
      return error;
    }
    void* page = ::mmap(nullptr, pageSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | kLowMapFlag, -1, 0);
    if (page == MAP_FAILED) return Win32ErrorFromErrno(errno);
    const std::uintptr_t linear = reinterpret_cast<std::uintptr_t>(page) + offset;
    if (linear + length > kLowAddressLimit) {
      ::munmap(page, pageSize_);
      return ERROR_NOT_SUPPORTED;
    }
    // Placed at the same offset as in the physical page. The page is writable only until this copy
    // is done.
    std::memcpy(static_cast<BYTE*>(page) + offset, bytes.data(), length);
    ::mprotect(page, pageSize_, PROT_READ);
    {
      std::lock_guard lock(mutex_);
      mappings_[static_cast<DWORD>(linear)] = {page, length};
    }
    StoreLe(record + kLinearAddressOffset, kDwordSize, static_cast<DWORD>(linear));
    returned = kIoRecordSize;
    return ERROR_SUCCESS;
  }

  DWORD Unmap(BYTE* record, DWORD inSize, DWORD outSize, DWORD& returned) {
    if (inSize < kIoRecordSize || outSize < kIoRecordSize) return ERROR_INSUFFICIENT_BUFFER;
    const DWORD linear = LoadLe(record + kLinearAddressOffset, kDwordSize);
    const DWORD length = LoadLe(record + kLengthOffset, kDwordSize);
    // Held from lookup to erase: once munmap frees the address, a concurrent Map may receive it,
    // and its new entry must not be the one erased here.
    std::lock_guard lock(mutex_);
    const auto mapping = mappings_.find(linear);
    // Both the exact address returned by Map and the length given to it must match.
    if (mapping == mappings_.end() || mapping->second.length != length) return ERROR_INVALID_PARAMETER;
    ::munmap(mapping->second.page, pageSize_);
    mappings_.erase(mapping);
    returned = kIoRecordSize;
    return ERROR_SUCCESS;
  }

  DWORD Identify(BYTE* buffer, DWORD inSize, DWORD outSize, DWORD& returned) {
    if (inSize < kIdentifySelectorSize || outSize < kIdentifySize) return ERROR_INSUFFICIENT_BUFFER;
    const DWORD selector = LoadLe(buffer, kIdentifySelectorSize);
    // Filled apart from the request's buffer, which therefore keeps its input when the backend
    // fails.
    BYTE data[kIdentifySize];
    if (const DWORD error = backend_.IdentifyDisk(selector, data); error != ERROR_SUCCESS) return error;
    std::memcpy(buffer, data, kIdentifySize);
    returned = kIdentifySize;
    return ERROR_SUCCESS;
  }

  // Not owned; the backend must outlive the driver.
  PortBackend& backend_;
  const DWORD pageSize_;
  std::mutex mutex_;
  std::map<DWORD, Mapping> mappings_;  // by linear address; guarded by mutex_
};

}  // namespace port_device
}  // namespace

std::unique_ptr<Driver> StartPortDriver(DWORD& error) {
  PortBackend* backend = SelectedPortBackend(error);
  if (backend == nullptr) return nullptr;
  // Access is acquired before the driver exists, so its handlers use the backend without asking
  // again.
  error = backend->Acquire();
  if (error != ERROR_SUCCESS) return nullptr;
  return std::make_unique<port_device::PortDriver>(*backend);
}

}  // namespace svc_detail
