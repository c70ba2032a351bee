#pragma once
// The simulated port space (PLATFORM_PORTS=sim): a machine with up to three parallel
// ports and no other devices, which records every port write in order. Tests and the
// programs run without a parallel port use it through the port driver and the direct
// port instructions alike.
//
// Each parallel port has a data register (base + 0) and a control register (base + 2)
// that read back what was last written, and a status register (base + 1) that reads what
// SetInput gave it (0 at first) and ignores writes. The BIOS data area (physical 0x400 to
// 0x4FF) lists the bases at 0x408 in the order given, zero-filled to three entries. Other
// ports read 0xFF, like an undriven bus; word and double-word accesses are byte accesses
// to consecutive ports, recorded as one write.

#include <array>
#include <map>
#include <mutex>
#include <vector>

#include "platform/svc/PortBackend.h"

struct PortWrite {
  WORD port;
  unsigned width;  // bytes
  DWORD value;
  bool operator==(const PortWrite&) const = default;
};

class SimulatedPorts final : public svc_detail::PortBackend {
 public:
  static constexpr std::size_t kMaxParallelPorts = 3;
  static constexpr WORD kFirstParallelBase = 0x378;

  SimulatedPorts();

  // A fresh machine with parallel ports at these bases (at most three; more raise
  // std::invalid_argument), all registers 0, no writes recorded, no drives.
  void Reset(const std::vector<WORD>& parallelBases);
  std::vector<PortWrite> Writes() const;
  void ClearWrites();
  // What reads of the port return from now on, as lines driven from outside would; not a
  // write.
  void SetInput(WORD port, BYTE value);
  // The identify data a drive answers with; drives not given answer nothing.
  void SetDiskIdentify(DWORD selector, const std::array<BYTE, 512>& data);

  DWORD Acquire() override { return 0; }
  DWORD In(WORD port, unsigned width) override;
  void Out(WORD port, unsigned width, DWORD value) override;
  DWORD ReadPhysical(DWORD address, DWORD length, BYTE* out) override;
  DWORD IdentifyDisk(DWORD selector, BYTE* out) override;

 private:
  static constexpr DWORD kBiosDataArea = 0x400;
  static constexpr DWORD kBiosDataAreaSize = 0x100;
  static constexpr DWORD kBiosLptTable = 0x408;

  BYTE InByte(WORD port) const;

  mutable std::mutex mutex_;
  std::map<WORD, BYTE> latches_;  // registers that read back what was written
  std::map<WORD, BYTE> inputs_;   // registers that read what SetInput gave them
  std::vector<PortWrite> writes_;
  std::array<BYTE, kBiosDataAreaSize> biosDataArea_{};
  std::map<DWORD, std::array<BYTE, 512>> disks_;
};

// The process's simulated machine; it starts with one parallel port at 0x378.
SimulatedPorts& SimulatedPortSpace();
