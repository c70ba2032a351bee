/*
 * Works out which bytes of a stream belong to the encoded image. LocateStreamPayload picks a rule
 * by file type; the rules for JPEG, PCX and TIFF can peek at a header and then take either the
 * length it names or everything up to the stream's end. The peek puts the position back, so a
 * caller still has to move to DataStart before decoding.
 */
#include "imaging/io/dispatch/StreamPayload.h"

#include <algorithm>
#include <cstring>

#include "imaging/io/detection/StreamHeader.h"
#include "imaging/io/formats/BuiltInFileTypes.h"

namespace {

TStreamPayload ToStreamEnd(TStream& Stream, std::int32_t DataStart) {
  // Streams past 32-bit sizes are refused before any reader sees them.
  return {true, DataStart, static_cast<std::int32_t>(std::max<std::int64_t>(Stream.Size() - DataStart, 0)), -1};
}

// The payload after a complete header at Start.
TStreamPayload AfterHeader(TStream& Stream, std::int32_t Start, const TStreamHeader& Header) {
  const std::int32_t data = Start + kStreamHeaderSize;
  // A negative end means the header's length was refused; the empty result then leaves Found
  // false.
  const std::int32_t end = StreamPayloadEnd(Stream, data, Header.PayloadLength());
  if (end < 0) return {};
  return {true, data, end - data, end};
}

// Reads the header at the position and puts the position back.
TStreamHeader PeekHeader(TStream& Stream, std::int32_t Start) {
  const TStreamHeader header = ReadStreamHeader(Stream);
  Stream.SetPosition(Start);
  return header;
}

}  // namespace

TStreamPayload LocateJpegPayload(TStream& Stream) {
  const std::int32_t start = Stream.Position();
  const TStreamHeader header = PeekHeader(Stream, start);
  return header.TagIs(kJpegStreamTag) ? AfterHeader(Stream, start, header) : ToStreamEnd(Stream, start);
}

TStreamPayload LocatePcxPayload(TStream& Stream, bool StreamHeaders) {
  const std::int32_t start = Stream.Position();
  if (!StreamHeaders) return ToStreamEnd(Stream, start);
  const TStreamHeader header = PeekHeader(Stream, start);
  // The count is tested first so that only bytes the stream really gave are compared.
  if (header.Read < 3 || std::memcmp(header.Bytes, kOldPcxStreamTag, 3) != 0) return {};
  if (header.TagIs(kPcxStreamTag)) return AfterHeader(Stream, start, header);
  // A stream holding just "PCX" at position 0 gives a DataStart of 4 and a difference of -1, which
  // ToStreamEnd raises to a Length of 0.
  return ToStreamEnd(Stream, start + kOldPcxHeaderSize);
}

TStreamPayload LocateTiffPayload(TStream& Stream, bool StreamHeaders) {
  const std::int32_t start = Stream.Position();
  if (!StreamHeaders) return ToStreamEnd(Stream, start);
  const TStreamHeader header = PeekHeader(Stream, start);
  return header.TagIs(kTiffStreamTag) ? AfterHeader(Stream, start, header) : TStreamPayload{};
}

TStreamPayload LocateStreamPayload(std::int32_t FileType, TStream& Stream, bool StreamHeaders) {
  switch (FileType) {
    case rkftJPEG:
      return LocateJpegPayload(Stream);
    case rkftPCX:
      return LocatePcxPayload(Stream, StreamHeaders);
    case rkftTIFF:
      return LocateTiffPayload(Stream, StreamHeaders);
    default:
      return ToStreamEnd(Stream, Stream.Position());
  }
}

// These are the tags the locate functions look for, so a type given a tag here needs a matching
// rule in LocateStreamPayload, or its header would be taken for image data.
const char* StreamHeaderTag(std::int32_t FileType) {
  switch (FileType) {
    case rkftJPEG:
      return kJpegStreamTag;
    case rkftPCX:
      return kPcxStreamTag;
    case rkftTIFF:
      return kTiffStreamTag;
    default:
      return nullptr;
  }
}
