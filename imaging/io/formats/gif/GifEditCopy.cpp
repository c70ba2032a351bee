#include "imaging/io/formats/gif/GifEditCopy.h"

#include <algorithm>

#include "imaging/io/formats/FilterSupport.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

std::vector<std::uint8_t> RestOfStream(TStream& Stream, const TProgressRec& Progress) {
  RefuseUnaddressableStream(Stream);
  const auto size = static_cast<std::size_t>(std::max<std::int64_t>(Stream.Size() - Stream.Position(), 0));
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  // Grown a block at a time as it is read: the first touch of a large file's memory, were it
  // zeroed whole beforehand, would take long before the first look at the stop.
  while (bytes.size() < size) {
    const std::size_t at = bytes.size();
    const std::size_t want = std::min<std::size_t>(size - at, kStopReadBlockBytes);
    bytes.resize(at + want);
    const auto got = static_cast<std::size_t>(
        ReadUnlessStopped(Stream, bytes.data() + at, static_cast<std::int64_t>(want), Progress));
    bytes.resize(at + got);
    if (got < want) break;
  }
  return bytes;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& FileName) {
  TImageFileStream file(FileName);
  return RestOfStream(file, TProgressRec());
}

void SaveWholeFile(const std::string& FileName, std::span<const std::uint8_t> Bytes) {
  SaveFileSafely(FileName, [Bytes](TStream& file) {
    file.WriteBuffer(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  });
}

std::vector<std::uint8_t> EditedGifStart(std::span<const std::uint8_t> Data, const TGifScreen& Screen) {
  std::vector<std::uint8_t> out;
  AppendGifBytes(out, Data, 0, Screen.End);
  out[3] = '8';
  out[4] = '9';
  out[5] = 'a';
  return out;
}
