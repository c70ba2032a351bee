/*
 * Keeps an ordered list of datasets, each with its numbers, its length and its own copy of the
 * bytes. Items are built by MakeDataset, whether they come from a caller, from the library's
 * stream form or from the standard IPTC bytes that iim::Writer and iim::Read handle. Editing
 * methods set UserChanged, and so does loading from a stream; loading from a standard buffer
 * clears it, and saving leaves it alone.
 */
#include "imaging/model/metadata/RKIPTCInfoList.h"

#include <cstring>

#include "imaging/model/containers/StreamForms.h"
#include "imaging/model/metadata/IPTCStandardBuffer.h"
#include "platform/rtl/objects/StringList.h"

namespace {
constexpr std::int32_t kIPTCStreamVersion = 0;
// RecordNumber, DataSet and Length of an empty dataset.
constexpr std::int32_t kMinDatasetBytes = 12;
}  // namespace

// The bytes are copied, so Buffer may be freed afterwards. With a Length of 0 Buffer is not read
// and may be null. A negative Length would still be stored in info, so callers rule it out
// beforehand.
TRKIPTCInfoList::Dataset TRKIPTCInfoList::MakeDataset(std::int32_t RecordNumber, std::int32_t DataSet,
                                                      const void* Buffer, std::int32_t Length) {
  Dataset d{{RecordNumber, DataSet, Length}, {}};
  if (Length > 0) {
    const auto* bytes = static_cast<const std::uint8_t*>(Buffer);
    d.data.assign(bytes, bytes + Length);
  }
  return d;
}

TRKIPTCInfoList::Dataset& TRKIPTCInfoList::At(std::int32_t Index) {
  CheckListIndex(Index, GetCount());
  return items_[static_cast<std::size_t>(Index)];
}

const TRKIPTCInfoList::Dataset& TRKIPTCInfoList::At(std::int32_t Index) const {
  CheckListIndex(Index, GetCount());
  return items_[static_cast<std::size_t>(Index)];
}

std::int32_t TRKIPTCInfoList::GetRecordNumber(std::int32_t Index) const { return At(Index).info.RecordNumber; }

void TRKIPTCInfoList::SetRecordNumber(std::int32_t Index, std::int32_t Value) {
  At(Index).info.RecordNumber = Value;
  UserChanged = true;
}

std::int32_t TRKIPTCInfoList::GetDataSet(std::int32_t Index) const { return At(Index).info.DataSet; }

void TRKIPTCInfoList::SetDataSet(std::int32_t Index, std::int32_t Value) {
  At(Index).info.DataSet = Value;
  UserChanged = true;
}

AnsiString TRKIPTCInfoList::GetStrings(std::int32_t Index) const {
  // Unlike the other getters this one answers a bad index with an empty string, so the -1 of a
  // failed IndexOf can be passed straight in.
  if (Index < 0 || Index >= GetCount()) return {};
  const auto& data = items_[static_cast<std::size_t>(Index)].data;
  return AnsiString(data.begin(), data.end());
}

void TRKIPTCInfoList::SetStrings(std::int32_t Index, const AnsiString& Value) {
  Dataset& d = At(Index);
  d.data.assign(Value.begin(), Value.end());
  // Length must stay equal to the number of bytes in data, because SaveToStream uses it both as
  // the prefix and as the count to write.
  d.info.Length = static_cast<std::int32_t>(Value.size());
  UserChanged = true;
}

const TIPTCInfo& TRKIPTCInfoList::GetInfo(std::int32_t Index) const { return At(Index).info; }

// The pointer belongs to the list and can dangle once the list or this item's bytes change. An
// empty dataset may give null.
const std::uint8_t* TRKIPTCInfoList::GetBuffer(std::int32_t Index) const { return At(Index).data.data(); }

std::int32_t TRKIPTCInfoList::AddStringItem(std::int32_t RecordNumber, std::int32_t DataSet,
                                            const AnsiString& Value) {
  return AddBufferItem(RecordNumber, DataSet, Value.data(), static_cast<std::int32_t>(Value.size()));
}

std::int32_t TRKIPTCInfoList::AddBufferItem(std::int32_t RecordNumber, std::int32_t DataSet, const void* Buffer,
                                            std::int32_t BufferLength) {
  // A refused item leaves both the list and UserChanged as they were.
  if (BufferLength < 0) return -1;
  items_.push_back(MakeDataset(RecordNumber, DataSet, Buffer, BufferLength));
  UserChanged = true;
  return GetCount() - 1;
}

void TRKIPTCInfoList::InsertStringItem(std::int32_t Index, std::int32_t RecordNumber, std::int32_t DataSet,
                                       const AnsiString& Value) {
  // The extra 1 lets Index equal the count, which appends: with 3 items, 0 to 3 are valid.
  CheckListIndex(Index, GetCount() + 1);
  items_.insert(items_.begin() + Index,
                MakeDataset(RecordNumber, DataSet, Value.data(), static_cast<std::int32_t>(Value.size())));
  UserChanged = true;
}

std::int32_t TRKIPTCInfoList::IndexOf(std::int32_t RecordNumber, std::int32_t DataSet) const {
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    const TIPTCInfo& info = items_[static_cast<std::size_t>(i)].info;
    // The list may hold the same pair of numbers several times; the first one is found.
    if (info.RecordNumber == RecordNumber && info.DataSet == DataSet) return i;
  }
  return -1;
}

void TRKIPTCInfoList::DeleteItem(std::int32_t Index) {
  CheckListIndex(Index, GetCount());
  // Later items move down by one, so a loop that deletes several should run from the end.
  items_.erase(items_.begin() + Index);
  UserChanged = true;
}

void TRKIPTCInfoList::Clear() {
  items_.clear();
  UserChanged = true;
}

void TRKIPTCInfoList::Assign(const TRKIPTCInfoList* Source) {
  if (!Source) return;
  // Assigning the list to itself copies nothing but still counts as a change. The source's own
  // flag is not taken over.
  if (Source != this) items_ = Source->items_;
  UserChanged = true;
}

void TRKIPTCInfoList::SaveToStream(TStream& Stream) const {
  streamform::WriteInt32(Stream, kIPTCStreamVersion);
  streamform::WriteInt32(Stream, GetCount());
  for (const Dataset& d : items_) {
    // LoadFromStream reads these fields in the same order, so both must change together.
    streamform::WriteInt32(Stream, d.info.RecordNumber);
    streamform::WriteInt32(Stream, d.info.DataSet);
    streamform::WriteInt32(Stream, d.info.Length);
    Stream.WriteBuffer(d.data.data(), d.info.Length);
  }
}

void TRKIPTCInfoList::LoadFromStream(TStream& Stream) {
  streamform::PositionGuard guard(Stream);
  // The value is read only to move past it and does not affect the loading.
  streamform::ReadInt32(Stream);  // version
  const std::int32_t count = streamform::ReadInt32(Stream);
  // Each dataset takes at least its three int32 fields, so a count of 10 needs 120 more bytes.
  streamform::CheckCount(Stream, count, kMinDatasetBytes);
  std::vector<Dataset> loaded;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int32_t record = streamform::ReadInt32(Stream);
    const std::int32_t dataSet = streamform::ReadInt32(Stream);
    const std::int32_t length = streamform::ReadInt32(Stream);
    // ReadBytes refuses a negative length or one past the stream's end, so MakeDataset gets a
    // length that matches the bytes.
    const auto bytes = streamform::ReadBytes(Stream, length);
    loaded.push_back(MakeDataset(record, dataSet, bytes.data(), length));
  }
  // Until this line a failure leaves the list and its flag untouched, and the guard puts the
  // stream back.
  items_ = std::move(loaded);
  UserChanged = true;
  guard.Commit();
}

std::vector<std::uint8_t> TRKIPTCInfoList::SaveToStandardBuffer(bool Photoshop) const {
  // No datasets, no block: a header or record version alone would still make a JPEG
  // saver write an APP13 marker for nothing.
  if (items_.empty()) return {};
  iim::Writer writer(Photoshop);
  // The writer skips record 2, dataset 0, so a list holding nothing else yields only the opening
  // bytes.
  for (const Dataset& d : items_) writer.Add(d.info.RecordNumber, d.info.DataSet, d.data);
  return writer.Finish();
}

void TRKIPTCInfoList::LoadFromStandardBuffer(const void* Buffer, std::int32_t BufferLength) {
  items_.clear();
  // Reading stops at the first malformed dataset without an exception, so the ones before it stay
  // in the list. A null or empty buffer leaves the list empty.
  iim::Read(static_cast<const std::uint8_t*>(Buffer), BufferLength,
            [this](std::uint8_t record, std::uint8_t dataSet, const std::uint8_t* data, std::int32_t length) {
              // data points into Buffer, and the copy made here lets the list outlive it.
              items_.push_back(MakeDataset(record, dataSet, data, length));
            });
  UserChanged = false;
}
