#pragma once
// TZelPort: byte, word and double-word access to I/O ports, parallel-port registers and
// pins, and a drive's identify data, through the port driver "MARVEXIO", which the
// component installs, starts, stops and removes through the service manager as needed,
// or (HardAccess off) through the processor's port instructions.
//
// Every operation does nothing while the driver is closed: reads answer 0xFF (a byte),
// 0x00FF (a word) or 255 (a double word), writes are dropped. Failed driver requests
// report nothing: single reads answer what the record last held. One thread at a time.

#include <array>
#include <string>

#include "platform/rtl/core/WinTypes.h"
#include "platform/rtl/objects/Classes.h"
#include "platform/svc/WinSvc.h"
#include "portaccess/HddInfo.h"

class TZelPort : public TComponent {
 public:
  explicit TZelPort(TComponent* AOwner);
  ~TZelPort() override;

  bool ActiveHW() const { return FActiveHW; }
  BYTE LPTNumber() const { return FLPTNumber; }
  // Selects parallel port n (1-based) of the BIOS table; nothing changes while the driver
  // is closed or when n is not between 1 and LptCount.
  void SetLPTNumber(BYTE n);
  bool HardAccess() const { return FHardAccess; }
  void SetHardAccess(bool value);
  BYTE LptCount() const { return FLptCount; }
  // The I/O address of the selected parallel port.
  WORD LPTBasePort() const { return FLPTBasePort; }

  // Opens the driver (installing and starting it when needed), maps the BIOS parallel-port
  // table and selects the first port; returns ActiveHW. A service database that another
  // program keeps locked fails the open after the service manager's patience, with the last
  // error ERROR_SERVICE_DATABASE_LOCKED naming the lock.
  bool OpenDriver();
  // Unmaps the table, closes the device and stops and removes the driver only as far as
  // this component started and installed it. Takes half a second; at once when closed.
  void CloseDriver();

  DWORD CtlCode(DWORD n) const;

  BYTE GetPortB(WORD port);
  WORD GetPortW(WORD port);
  DWORD GetPortL(WORD port);
  void SetPortB(WORD port, BYTE value);
  void SetPortW(WORD port, WORD value);
  void SetPortL(WORD port, DWORD value);
  void ReadPortFIFO(WORD port, WORD count, BYTE* buffer);
  void WritePortFIFO(WORD port, WORD count, const BYTE* buffer);
  void ReadPortWFIFO(WORD port, WORD count, WORD* buffer);
  void WritePortWFIFO(WORD port, WORD count, const WORD* buffer);
  // Runs count 4-byte command records of the driver in place (always through the driver).
  void PortControl(BYTE* commands, WORD count);

  // DB-25 pins 1 to 17 of the selected parallel port, as line levels.
  bool GetPin(BYTE pin);
  void SetPin(BYTE pin, bool level);
  void LPTStrobe();
  void LPTInit();
  void LPTSlctIn();
  void LPTAutofd(bool flag);
  bool GetLPTAckwl();
  bool GetLPTBusy();
  bool GetLPTPaperEnd();
  bool GetLPTSlct();
  bool GetLPTError();

  // Fills info from the identify data of drive `master` or slave of IDE channel ideNumber
  // (from zeros when the driver cannot read it); nothing while the driver is closed.
  void GetHDDInfo(BYTE ideNumber, bool master, THDDInfo& info);

 private:
  static constexpr std::size_t kIoRecordSize = 48;

  void ClearFields();
  bool InstallDriver();
  bool StartDriver();
  bool StopDriver();
  bool RemoveDriver();
  void InstallStartLoadDriver();
  void CloseStopUnloadDriver();
  // Stops the driver unless it was running before, and removes the service unless it
  // existed before; the service manager is open.
  void ReleaseService();
  HANDLE OpenDevice() const;

  // One buffered request to the driver; false when it failed.
  bool Request(DWORD n, void* in, DWORD inSize, void* out, DWORD outSize);
  // Single port accesses through the record; a failed read answers what the record held.
  DWORD ReadRecord(DWORD n, WORD port);
  void WriteRecord(DWORD n, WORD port, DWORD value);
  // A block transfer: count values of width bytes from in (writes) or into out (reads).
  void BlockRequest(DWORD n, WORD port, WORD count, unsigned width, const void* in, void* out);
  WORD LptTableEntry(BYTE n) const;  // 0 when there is no table
  WORD LptBase(BYTE n) const;
  BYTE* ShadowOf(WORD port);

  std::string DriverName;
  std::string DriverPath;
  std::string DevicePath;
  HANDLE DeviceHandle = INVALID_HANDLE_VALUE;
  bool ServiceExisted = true;
  bool DriverWasRunning = true;
  SC_HANDLE ServiceManager = nullptr;
  std::array<BYTE, kIoRecordSize> IoRecord{};
  bool FHardAccess = true;
  bool FActiveHW = false;
  const BYTE* LptTable = nullptr;
  WORD FLPTBasePort = 0;
  std::array<BYTE, 3> LptShadow{};  // data, status, control
  BYTE FLPTNumber = 1;
  BYTE FLptCount = 0;
};
