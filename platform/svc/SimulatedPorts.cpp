/*
 * Simulates parallel port registers, the BIOS data area and drive identify data in memory. Writes
 * go to a log and, where a latch exists, into that latch; reads consult the set inputs first, then
 * the latches. One mutex guards all of this state, and the public methods take it themselves.
 */
#include "platform/svc/SimulatedPorts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/rtl/core/WinError.h"

namespace {

constexpr WORD kStatusOffset = 1;
constexpr WORD kControlOffset = 2;
constexpr BYTE kUndrivenByte = 0xFF;
constexpr unsigned kBitsPerByte = 8;

}  // namespace

SimulatedPorts::SimulatedPorts() { Reset({kFirstParallelBase}); }

void SimulatedPorts::Reset(const std::vector<WORD>& parallelBases) {
  // Checked before anything is cleared, so a refused call leaves the machine as it was.
  if (parallelBases.size() > kMaxParallelPorts) throw std::invalid_argument("at most three parallel ports");
  std::lock_guard lock(mutex_);
  latches_.clear();
  inputs_.clear();
  writes_.clear();
  disks_.clear();
  biosDataArea_.fill(0);
  // The table starts 8 bytes into the area, and each base is stored low byte first: 0x378 becomes
  // 0x78, 0x03.
  BYTE* table = &biosDataArea_[kBiosLptTable - kBiosDataArea];
  for (WORD base : parallelBases) {
    latches_[base] = 0;
    inputs_[static_cast<WORD>(base + kStatusOffset)] = 0;
    latches_[static_cast<WORD>(base + kControlOffset)] = 0;
    *table++ = static_cast<BYTE>(base);
    *table++ = static_cast<BYTE>(base >> kBitsPerByte);
  }
}

std::vector<PortWrite> SimulatedPorts::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void SimulatedPorts::ClearWrites() {
  std::lock_guard lock(mutex_);
  writes_.clear();
}

void SimulatedPorts::SetInput(WORD port, BYTE value) {
  std::lock_guard lock(mutex_);
  inputs_[port] = value;
}

void SimulatedPorts::SetDiskIdentify(DWORD selector, const std::array<BYTE, 512>& data) {
  std::lock_guard lock(mutex_);
  disks_[selector] = data;
}

// The caller must hold the mutex, which is not recursive. An input set on a latched port hides the
// latch until the next Reset.
BYTE SimulatedPorts::InByte(WORD port) const {
  if (const auto input = inputs_.find(port); input != inputs_.end()) return input->second;
  if (const auto latch = latches_.find(port); latch != latches_.end()) return latch->second;
  return kUndrivenByte;
}

DWORD SimulatedPorts::In(WORD port, unsigned width) {
  std::lock_guard lock(mutex_);
  DWORD value = 0;
  for (unsigned i = 0; i < width; ++i) {
    // The lowest port supplies the lowest byte. Width must not exceed 4, or the shift would leave
    // the 32-bit value.
    value |= static_cast<DWORD>(InByte(static_cast<WORD>(port + i))) << (kBitsPerByte * i);
  }
  return value;
}

void SimulatedPorts::Out(WORD port, unsigned width, DWORD value) {
  std::lock_guard lock(mutex_);
  // Logged even when no register takes the value. Out(0x378, 2, 0x1234) latches 0x34 at 0x378,
  // while 0x12 falls on the status port and is dropped.
  writes_.push_back({port, width, value});
  for (unsigned i = 0; i < width; ++i) {
    if (auto latch = latches_.find(static_cast<WORD>(port + i)); latch != latches_.end()) {
      latch->second = static_cast<BYTE>(value >> (kBitsPerByte * i));
    }
  }
}

DWORD SimulatedPorts::ReadPhysical(DWORD address, DWORD length, BYTE* out) {
  // Length is checked before it is subtracted, so nothing wraps. At 0x4FF a length of 1 passes
  // (0xFF against 0xFF), a length of 2 does not (0xFF against 0xFE).
  if (address < kBiosDataArea || length > kBiosDataAreaSize || address - kBiosDataArea > kBiosDataAreaSize - length) {
    return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard lock(mutex_);
  std::memcpy(out, &biosDataArea_[address - kBiosDataArea], length);
  return ERROR_SUCCESS;
}

DWORD SimulatedPorts::IdentifyDisk(DWORD selector, BYTE* out) {
  std::lock_guard lock(mutex_);
  const auto disk = disks_.find(selector);
  if (disk == disks_.end()) return ERROR_GEN_FAILURE;
  // Copies 512 bytes, so out must have room for them.
  std::copy(disk->second.begin(), disk->second.end(), out);
  return ERROR_SUCCESS;
}

SimulatedPorts& SimulatedPortSpace() {
  static SimulatedPorts machine;
  return machine;
}
