// The keyword list's stored form: one flat run of values per keyword inside a list, the
// keyword, then options, style, context, cursor, background, foreground and the three
// reserved values. Bit 7 of the stored options says that all three reserved values follow;
// older forms carry two of them or none.

#include "editor/keywords/KeywordList.h"

namespace {
constexpr std::int32_t kAllReservedFollow = 0x80;
}  // namespace

void TKeywordList::DefineProperties(TFiler& filer) {
  filer.DefineProperty(
      "Strings", [this](TReader& reader) { ReadData(reader); }, [this](TWriter& writer) { WriteData(writer); },
      GetCount() > 0);
}

void TKeywordList::ReadData(TReader& reader) {
  Refill([&] {
    reader.ReadListBegin();
    while (!reader.EndOfList()) {
      TKeyInfoLen entry;
      entry.keyword = reader.ReadString();
      const std::int32_t options = reader.ReadInteger();
      entry.info.options = static_cast<TWordOptions>(options & ~kAllReservedFollow);
      entry.info.style = static_cast<TLexmFontStyles>(reader.ReadInteger());
      entry.info.context = reader.ReadInteger();
      entry.info.cursor = static_cast<std::int16_t>(reader.ReadInteger());
      entry.info.background = reader.ReadInteger();
      entry.info.foreground = reader.ReadInteger();
      std::int32_t reserved = 0;
      if (options & kAllReservedFollow) {
        reserved = 3;
      } else if (reader.NextIsInteger()) {
        reserved = 2;
      }
      for (std::int32_t r = 0; r < reserved; ++r) entry.reserved[r] = reader.ReadInteger();
      CheckKeyLength(entry.keyword);
      entries_.push_back(std::move(entry));
    }
    reader.ReadListEnd();
  });
}

void TKeywordList::WriteData(TWriter& writer) const {
  writer.WriteListBegin();
  for (const TKeyInfoLen& entry : entries_) {
    writer.WriteString(entry.keyword);
    for (const std::int32_t n : {entry.info.options | kAllReservedFollow, std::int32_t{entry.info.style},
                                 entry.info.context, std::int32_t{entry.info.cursor}, entry.info.background,
                                 entry.info.foreground, entry.reserved[0], entry.reserved[1], entry.reserved[2]}) {
      writer.WriteInteger(n);
    }
  }
  writer.WriteListEnd();
}
