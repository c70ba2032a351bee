#include "imaging/io/codecs/jpeg2000/J2KStream.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "imaging/io/formats/FilterSupport.h"

namespace {

constexpr OPJ_SIZE_T kBufferSize = 64 * 1024;

struct TStreamView {
  TStream& stream;
  std::int64_t start;
  // Null for output.
  const TProgressRec* stop;
  // Where a read's exception waits for the caller; null for output.
  std::exception_ptr* readFailure;
};

OPJ_SIZE_T ReadStreamBytes(void* buffer, OPJ_SIZE_T count, void* user) {
  auto& v = *static_cast<TStreamView*>(user);
  // A stop ends the data, which ends the decoding at its next read; a tile's data, tens of
  // megabytes read at one call, are read a block at a time for a stop to cut them short.
  std::int64_t n = 0;
  try {
    n = ReadUnlessStopped(v.stream, static_cast<std::uint8_t*>(buffer), static_cast<std::int64_t>(std::min<OPJ_SIZE_T>(count, INT32_MAX)), *v.stop);
  } catch (...) {
    // An exception must not unwind through the library, which would keep what it holds.
    *v.readFailure = std::current_exception();
  }
  // The library takes -1, not 0, as the end of the data.
  return n > 0 ? static_cast<OPJ_SIZE_T>(n) : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_SIZE_T WriteBytes(void* buffer, OPJ_SIZE_T count, void* user) {
  auto& v = *static_cast<TStreamView*>(user);
  const auto n = v.stream.Write(buffer, static_cast<std::int32_t>(std::min<OPJ_SIZE_T>(count, INT32_MAX)));
  return n > 0 ? static_cast<OPJ_SIZE_T>(n) : static_cast<OPJ_SIZE_T>(-1);
}

OPJ_BOOL SeekTo(OPJ_OFF_T offset, void* user) {
  auto& v = *static_cast<TStreamView*>(user);
  const std::int64_t target = v.start + offset;
  if (offset < 0 || target > INT32_MAX) return OPJ_FALSE;
  return v.stream.Seek(static_cast<std::int32_t>(target), soFromBeginning) == target ? OPJ_TRUE : OPJ_FALSE;
}

OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
  auto& v = *static_cast<TStreamView*>(user);
  const std::int64_t here = v.stream.Position();
  return SeekTo(here - v.start + count, user) ? count : -1;
}

void FreeView(void* user) { delete static_cast<TStreamView*>(user); }

opj_stream_t* Open(TStream& stream, const TProgressRec* stop, std::exception_ptr* readFailure) {
  const bool input = readFailure != nullptr;
  opj_stream_t* s = opj_stream_create(kBufferSize, input ? OPJ_TRUE : OPJ_FALSE);
  if (!s) return nullptr;
  auto* view = new TStreamView{stream, stream.Position(), stop, readFailure};
  opj_stream_set_user_data(s, view, FreeView);
  if (input) {
    opj_stream_set_user_data_length(s, static_cast<OPJ_UINT64>(std::max<std::int64_t>(stream.Size() - view->start, 0)));
    opj_stream_set_read_function(s, ReadStreamBytes);
  } else {
    opj_stream_set_write_function(s, WriteBytes);
  }
  opj_stream_set_skip_function(s, Skip);
  opj_stream_set_seek_function(s, SeekTo);
  return s;
}

void NoteError(const char*, void* user) { static_cast<TJ2KMessages*>(user)->error = true; }
void Ignore(const char*, void*) {}

}  // namespace

void J2KAttachMessages(opj_codec_t* Codec, TJ2KMessages& Messages) {
  opj_set_error_handler(Codec, NoteError, &Messages);
  opj_set_warning_handler(Codec, Ignore, nullptr);
  opj_set_info_handler(Codec, Ignore, nullptr);
}

opj_stream_t* J2KOpenInput(TStream& Stream, const TProgressRec* Stop, std::exception_ptr& ReadFailure) {
  return Open(Stream, Stop, &ReadFailure);
}
opj_stream_t* J2KOpenOutput(TStream& Stream) { return Open(Stream, nullptr, nullptr); }
