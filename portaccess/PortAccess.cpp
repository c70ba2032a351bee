#include <cstring>
#include <vector>

#include "platform/svc/PortDriverProtocol.h"
#include "platform/svc/PortInstructions.h"
#include "portaccess/Port_32.h"

using namespace port_driver;

namespace {

constexpr BYTE kInactiveByte = 0xFF;
constexpr WORD kInactiveWord = 0x00FF;
constexpr DWORD kInactiveDword = 255;
constexpr int kLptRegisters = 3;

}  // namespace

DWORD TZelPort::ReadRecord(DWORD n, WORD port) {
  StoreLe(IoRecord.data() + kPortOffset, sizeof(DWORD), port);
  Request(n, IoRecord.data(), kIoRecordSize, IoRecord.data(), kIoRecordSize);
  return LoadLe(IoRecord.data() + kValueOffset, sizeof(DWORD));
}

void TZelPort::WriteRecord(DWORD n, WORD port, DWORD value) {
  StoreLe(IoRecord.data() + kPortOffset, sizeof(DWORD), port);
  StoreLe(IoRecord.data() + kValueOffset, sizeof(DWORD), value);
  Request(n, IoRecord.data(), kIoRecordSize, IoRecord.data(), kIoRecordSize);
}

BYTE* TZelPort::ShadowOf(WORD port) {
  const int offset = port - FLPTBasePort;
  return offset >= 0 && offset < kLptRegisters ? &LptShadow[offset] : nullptr;
}

BYTE TZelPort::GetPortB(WORD port) {
  if (!FActiveHW) return kInactiveByte;
  const auto value = static_cast<BYTE>(FHardAccess ? ReadRecord(kReadByte, port) : PortInByte(port));
  if (BYTE* shadow = ShadowOf(port)) *shadow = value;
  return value;
}

WORD TZelPort::GetPortW(WORD port) {
  if (!FActiveHW) return kInactiveWord;
  return FHardAccess ? static_cast<WORD>(ReadRecord(kReadWord, port)) : PortInWord(port);
}

DWORD TZelPort::GetPortL(WORD port) {
  if (!FActiveHW) return kInactiveDword;
  return FHardAccess ? ReadRecord(kReadDword, port) : PortInDword(port);
}

void TZelPort::SetPortB(WORD port, BYTE value) {
  if (!FActiveHW) return;
  if (BYTE* shadow = ShadowOf(port)) *shadow = value;
  if (FHardAccess) WriteRecord(kWriteByte, port, value);
  else PortOutByte(port, value);
}

void TZelPort::SetPortW(WORD port, WORD value) {
  if (!FActiveHW) return;
  if (FHardAccess) WriteRecord(kWriteWord, port, value);
  else PortOutWord(port, value);
}

void TZelPort::SetPortL(WORD port, DWORD value) {
  if (!FActiveHW) return;
  if (FHardAccess) WriteRecord(kWriteDword, port, value);
  else PortOutDword(port, value);
}

void TZelPort::BlockRequest(DWORD n, WORD port, WORD count, unsigned width, const void* in, void* out) {
  const std::size_t dataSize = std::size_t{count} * width;
  std::vector<BYTE> block(kBlockHeadSize + dataSize);
  StoreLe(block.data(), sizeof(WORD), port);
  StoreLe(block.data() + sizeof(WORD), sizeof(WORD), count);
  BYTE* blockData = block.data() + kBlockHeadSize;
  if (in != nullptr && dataSize > 0) std::memcpy(blockData, in, dataSize);
  const auto size = static_cast<DWORD>(block.size());
  Request(n, block.data(), size, block.data(), size);
  if (out != nullptr && dataSize > 0) std::memcpy(out, blockData, dataSize);
}

void TZelPort::ReadPortFIFO(WORD port, WORD count, BYTE* buffer) {
  if (!FActiveHW) return;
  if (FHardAccess) BlockRequest(kReadBytes, port, count, sizeof(BYTE), nullptr, buffer);
  else for (WORD i = 0; i < count; ++i) buffer[i] = PortInByte(port);
}

void TZelPort::WritePortFIFO(WORD port, WORD count, const BYTE* buffer) {
  if (!FActiveHW) return;
  if (FHardAccess) BlockRequest(kWriteBytes, port, count, sizeof(BYTE), buffer, nullptr);
  else for (WORD i = 0; i < count; ++i) PortOutByte(port, buffer[i]);
}

void TZelPort::ReadPortWFIFO(WORD port, WORD count, WORD* buffer) {
  if (!FActiveHW) return;
  if (FHardAccess) BlockRequest(kReadWords, port, count, sizeof(WORD), nullptr, buffer);
  else for (WORD i = 0; i < count; ++i) buffer[i] = PortInWord(port);
}

void TZelPort::WritePortWFIFO(WORD port, WORD count, const WORD* buffer) {
  if (!FActiveHW) return;
  if (FHardAccess) BlockRequest(kWriteWords, port, count, sizeof(WORD), buffer, nullptr);
  else for (WORD i = 0; i < count; ++i) PortOutWord(port, buffer[i]);
}

void TZelPort::PortControl(BYTE* commands, WORD count) {
  if (!FActiveHW) return;
  const auto size = static_cast<DWORD>(std::size_t{count} * kCommandSize);
  Request(kRunBatch, commands, size, commands, size);
}

void TZelPort::GetHDDInfo(BYTE ideNumber, bool master, THDDInfo& info) {
  if (!FActiveHW) return;
  constexpr DWORD kSlaveSelector = 256;
  BYTE selector[kIdentifySelectorSize];
  StoreLe(selector, kIdentifySelectorSize, ideNumber + (master ? 0 : kSlaveSelector));
  BYTE identify[kIdentifyDataSize] = {};
  Request(kIdentifyDisk, selector, kIdentifySelectorSize, identify, kIdentifyDataSize);
  FillHddInfo(identify, info);
}
