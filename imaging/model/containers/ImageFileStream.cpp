/*
 * Streams and files are measured against the same limit and share the end of their message, but
 * differ in the exception they raise.
 */
#include "imaging/model/containers/ImageFileStream.h"

namespace {

std::string TooLarge(std::int64_t size) {
  return "Too large to read as an image: " + std::to_string(size) + " bytes, at most " +
         std::to_string(kMaxImageStreamBytes) + ".";
}

}  // namespace

void RefuseUnaddressableStream(TStream& Stream) {
  const std::int64_t size = Stream.Size();
  if (size > kMaxImageStreamBytes) throw EReadError("Stream: " + TooLarge(size));
}

TImageFileStream::TImageFileStream(const std::string& FileName) : TFileStream(FileName, fmOpenRead | fmShareDenyWrite) {
  const std::int64_t size = Size();
  // The base class has already opened the file, so this throw runs its destructor.
  if (size > kMaxImageStreamBytes) throw EFOpenError("Cannot open file \"" + FileName + "\". " + TooLarge(size));
}
