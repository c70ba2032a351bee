// The start/stop list's stored form: one flat run of values per pair inside a list, the
// start and stop keys, then options, style, context, cursor, background, foreground, whether
// the range ends at the paragraph break, the two reserved values and a flags word (range
// options in bits 0 to 3, the third reserved value from bit 4 up). Bit 7 of the stored
// options says that the reserved values and the flags word follow the boolean; an older
// form carries the two reserved values before the boolean, or none.

#include "editor/keywords/StartStopKeyList.h"

namespace {
constexpr std::int32_t kFlagsFollow = 0x80;
constexpr std::int32_t kRangeOptionBits = 0x0F;
constexpr int kReservedShift = 4;
}  // namespace

void TStartStopKeyList::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Keys", [this](TReader& reader) { ReadData(reader); }, [this](TWriter& writer) { WriteData(writer); },
      Count() > 0);
}

void TStartStopKeyList::ReadData(TReader& reader) {
  Clear();
  reader.ReadListBegin();
  while (!reader.EndOfList()) ReadPair(reader);
  reader.ReadListEnd();
}

void TStartStopKeyList::ReadPair(TReader& reader) {
  const AnsiString startKey = reader.ReadString();
  const AnsiString stopKey = reader.ReadString();
  const std::int32_t options = reader.ReadInteger();
  const std::int32_t style = reader.ReadInteger();
  const std::int32_t context = reader.ReadInteger();
  const std::int32_t cursor = reader.ReadInteger();
  const std::int32_t background = reader.ReadInteger();
  const std::int32_t foreground = reader.ReadInteger();
  std::int32_t reserved[2] = {};
  bool extrasRead = false;
  const auto readReserved = [&] {
    reserved[0] = reader.ReadInteger();
    reserved[1] = reader.ReadInteger();
    extrasRead = true;
  };
  if (reader.NextIsInteger()) readReserved();
  const bool parStop = reader.ReadBoolean();
  std::int32_t flags = 0;
  if (options & kFlagsFollow) {
    readReserved();
    flags = reader.ReadInteger();
  }
  const std::int32_t k = AddStartStopKey(startKey, stopKey, static_cast<TWordOptions>(options & ~kFlagsFollow),
                                         static_cast<TLexmFontStyles>(style), context,
                                         static_cast<std::int16_t>(cursor), background, foreground, parStop);
  if (!extrasRead) return;
  StartStopInfo& pair = Item(k);
  pair.reserved[0] = reserved[0];
  pair.reserved[1] = reserved[1];
  pair.reserved[2] = flags >> kReservedShift;
  pair.rangeOptions = static_cast<TssOptions>((flags & kRangeOptionBits) | (parStop ? ssoParStop : 0));
}

void TStartStopKeyList::WriteData(TWriter& writer) const {
  writer.WriteListBegin();
  for (const StartStopInfo& pair : pairs_) {
    writer.WriteString(pair.startKey);
    writer.WriteString(pair.stopKey);
    for (const std::int32_t n : {pair.info.options | kFlagsFollow, std::int32_t{pair.info.style}, pair.info.context,
                                 std::int32_t{pair.info.cursor}, pair.info.background, pair.info.foreground}) {
      writer.WriteInteger(n);
    }
    writer.WriteBoolean(pair.rangeOptions & ssoParStop);
    writer.WriteInteger(pair.reserved[0]);
    writer.WriteInteger(pair.reserved[1]);
    writer.WriteInteger((pair.rangeOptions & kRangeOptionBits) |
                        static_cast<std::int32_t>(static_cast<std::uint32_t>(pair.reserved[2]) << kReservedShift));
  }
  writer.WriteListEnd();
}
