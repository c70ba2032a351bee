#include "imaging/io/formats/gif/GifEditCopy.h"

#include <algorithm>

#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"

std::vector<std::uint8_t> RestOfStream(TStream& Stream) {
  RefuseUnaddressableStream(Stream);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(Stream.Size() - Stream.Position(), 0)));
  const std::int32_t got = Stream.Read(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max(got, 0)));
  return bytes;
}

std::vector<std::uint8_t> ReadWholeFile(const std::string& FileName) {
  TImageFileStream file(FileName);
  return RestOfStream(file);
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
