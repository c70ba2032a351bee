/*
 * Keeps an ordered list of typed byte blocks, each in a memory stream that its list entry owns.
 * Adding, inserting, replacing, assigning and loading build their entries through MakeMarker, so
 * the list holds copies and the caller's buffer may go away afterwards. Assign and LoadFromStream
 * fill a separate vector and move it in at the end, so an exception halfway leaves the old list in
 * place.
 */
#include "imaging/model/metadata/RKMarkerList.h"

#include "imaging/model/containers/StreamForms.h"
#include "platform/rtl/objects/StringList.h"

namespace {
constexpr BYTE kMarkerStreamVersion = 0;
// The largest value of a WORD, the length type of AddMarker, so loading accepts no marker that
// AddMarker could not have stored.
constexpr std::int32_t kMaxMarkerLength = 65535;
// Type byte and length of an empty marker.
constexpr std::int32_t kMinMarkerBytes = 5;
}  // namespace

TRKMarkerList::Marker TRKMarkerList::MakeMarker(BYTE Type, const void* Data, std::int32_t Length) {
  Marker m{Type, std::make_unique<TMemoryStream>()};
  m.data->WriteBuffer(Data, Length);
  // Writing leaves the position at the end; a reader of the stream expects to start at the first
  // byte.
  m.data->SetPosition(0);
  return m;
}

const TRKMarkerList::Marker& TRKMarkerList::At(std::int32_t Index) const {
  CheckListIndex(Index, GetCount());
  return markers_[static_cast<std::size_t>(Index)];
}

BYTE TRKMarkerList::GetMarkerType(std::int32_t Index) const { return At(Index).type; }

std::int32_t TRKMarkerList::GetMarkerLength(std::int32_t Index) const { return At(Index).data->Size(); }

const void* TRKMarkerList::GetMarkerData(std::int32_t Index) const { return At(Index).data->Memory(); }

// The list keeps ownership. The stream dies when its marker is deleted or replaced or the list is
// cleared, reassigned or reloaded; an insertion merely moves the owning pointer.
TMemoryStream* TRKMarkerList::GetMarkerStream(std::int32_t Index) {
  TMemoryStream* stream = At(Index).data.get();
  stream->SetPosition(0);
  return stream;
}

std::int32_t TRKMarkerList::IndexOf(BYTE Type) const {
  for (std::int32_t i = 0; i < GetCount(); ++i) {
    if (markers_[static_cast<std::size_t>(i)].type == Type) return i;
  }
  return -1;
}

void TRKMarkerList::AddMarker(BYTE Type, const void* Data, WORD Length) {
  markers_.push_back(MakeMarker(Type, Data, Length));
}

void TRKMarkerList::InsertMarker(std::int32_t Index, const void* Data, BYTE Type, WORD Length) {
  // The extra one lets Index equal the count, which appends: with 3 markers, 0 to 3 are valid here
  // but 0 to 2 in SetMarker.
  CheckListIndex(Index, GetCount() + 1);
  markers_.insert(markers_.begin() + Index, MakeMarker(Type, Data, Length));
}

void TRKMarkerList::SetMarker(std::int32_t Index, BYTE Type, const void* Data, WORD Length) {
  CheckListIndex(Index, GetCount());
  markers_[static_cast<std::size_t>(Index)] = MakeMarker(Type, Data, Length);
}

void TRKMarkerList::DeleteMarker(std::int32_t Index) {
  CheckListIndex(Index, GetCount());
  markers_.erase(markers_.begin() + Index);
}

void TRKMarkerList::Clear() { markers_.clear(); }

void TRKMarkerList::Assign(const TRKMarkerList* Source) {
  if (!Source || Source == this) return;
  std::vector<Marker> copy;
  for (const Marker& m : Source->markers_) copy.push_back(MakeMarker(m.type, m.data->Memory(), m.data->Size()));
  markers_ = std::move(copy);
}

void TRKMarkerList::SaveToStream(TStream& Stream) const {
  streamform::WriteByte(Stream, kMarkerStreamVersion);
  streamform::WriteInt32(Stream, GetCount());
  for (const Marker& m : markers_) {
    streamform::WriteByte(Stream, m.type);
    streamform::WriteInt32(Stream, m.data->Size());
    Stream.WriteBuffer(m.data->Memory(), m.data->Size());
  }
}

void TRKMarkerList::LoadFromStream(TStream& Stream) {
  streamform::PositionGuard guard(Stream);
  streamform::ReadByte(Stream);  // version
  const std::int32_t count = streamform::ReadInt32(Stream);
  // Even an empty marker takes 5 bytes, so a count of 10 needs at least 50; a damaged count is
  // caught before the loop relies on it.
  streamform::CheckCount(Stream, count, kMinMarkerBytes);
  std::vector<Marker> loaded;
  for (std::int32_t i = 0; i < count; ++i) {
    const BYTE type = streamform::ReadByte(Stream);
    const std::int32_t length = streamform::ReadInt32(Stream);
    if (length > kMaxMarkerLength) throw EReadError("Stream read error");
    const auto bytes = streamform::ReadBytes(Stream, length);
    loaded.push_back(MakeMarker(type, bytes.data(), length));
  }
  // Nothing after this can fail on stream data. Without the Commit the guard would put the stream
  // back to where loading began.
  markers_ = std::move(loaded);
  guard.Commit();
}
