/*
 * Each loader reads into a temporary, changes its target only after the last read has succeeded,
 * and commits the position guard at the end. ReadString has no guard of its own, so a failed list
 * load goes back to the start of the list, not of one string.
 */
#include "imaging/model/containers/StringStreaming.h"

#include <vector>

#include "imaging/model/containers/StreamForms.h"

namespace {
// The byte count of a string.
constexpr std::int32_t kMinStringBytes = 4;

AnsiString ReadString(TStream& Stream) {
  return streamform::ReadChars(Stream, streamform::ReadInt32(Stream));
}
}  // namespace

void SaveStringToStream(TStream& Stream, const AnsiString& S) {
  // "abc" is stored as 03 00 00 00 61 62 63.
  streamform::WriteInt32(Stream, static_cast<std::int32_t>(S.size()));
  Stream.WriteBuffer(S.data(), static_cast<std::int32_t>(S.size()));
}

void LoadStringFromStream(TStream& Stream, AnsiString& S) {
  streamform::PositionGuard guard(Stream);
  S = ReadString(Stream);
  guard.Commit();
}

void SaveStringListToStream(TStream& Stream, const TStringList& List) {
  streamform::WriteInt32(Stream, List.Count());
  for (std::int32_t i = 0; i < List.Count(); ++i) SaveStringToStream(Stream, List.Strings(i));
}

void LoadStringListFromStream(TStream& Stream, TStringList& List) {
  streamform::PositionGuard guard(Stream);
  const std::int32_t count = streamform::ReadInt32(Stream);
  // This must precede the reserve: a count of 100 needs at least 400 more bytes in the stream.
  streamform::CheckCount(Stream, count, kMinStringBytes);
  std::vector<AnsiString> strings;
  strings.reserve(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) strings.push_back(ReadString(Stream));
  List.Clear();
  for (auto& s : strings) List.Add(s);
  // Committing last means an exception while List is being filled also restores the position.
  guard.Commit();
}
