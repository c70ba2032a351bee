#pragma once
// The codec library's stream over one of ours: it reads and writes at our stream's
// position, and the positions it seeks to count from where it started.

#include <openjpeg.h>

#include <exception>

#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"

// Codec messages: errors are remembered so that the caller can report the failure; warnings
// and information are dropped.
struct TJ2KMessages {
  bool error = false;
};
void J2KAttachMessages(opj_codec_t* Codec, TJ2KMessages& Messages);

struct TJ2KStreamDeleter {
  void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct TJ2KCodecDeleter {
  void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct TJ2KImageDeleter {
  void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// Stream must outlive the result, and so must Stop, which ends the data once it is stopped. An
// exception a read of Stream raises is kept in ReadFailure, and the library is told the data
// ended there.
opj_stream_t* J2KOpenInput(TStream& Stream, const TProgressRec* Stop, std::exception_ptr& ReadFailure);
opj_stream_t* J2KOpenOutput(TStream& Stream);
