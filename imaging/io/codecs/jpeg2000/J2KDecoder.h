#pragma once
// The library's decoder of one JPEG 2000 code stream, its headers read, and its decoding
// calls. The library has no way to stop inside a call, and one call sets up a whole tile
// (every band's call does so of a single tile whose packet headers are packed), which can
// take seconds: a call that may outlast a band runs on a thread of its own, which a stop
// leaves behind. Such a call may outlive its load, so the decoder holds what it reads.

#include <openjpeg.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>

#include "imaging/io/codecs/jpeg2000/J2KStream.h"
#include "imaging/model/support/ProgressRec.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/threads/StoppableCall.h"

struct TJ2KDecoder {
  TJ2KDecoder() {
    stopRecord.Aborting = &stopped;
    stopRecord.Stop = &stop;
  }
  TJ2KDecoder(const TJ2KDecoder&) = delete;
  TJ2KDecoder& operator=(const TJ2KDecoder&) = delete;

  // The data the library reads, when the decoder holds them.
  std::shared_ptr<TStream> source;
  // The stop of the library's reads of Source, set when a call is left behind: its data end
  // at the next read, which ends a call over several tiles at the next tile.
  bool stopped = false;
  std::atomic<bool> stop = false;
  TProgressRec stopRecord;
  std::unique_ptr<opj_codec_t, TJ2KCodecDeleter> codec;
  std::exception_ptr readFailure;
  std::unique_ptr<opj_stream_t, TJ2KStreamDeleter> stream;
  TJ2KMessages messages;
  std::unique_ptr<opj_image_t, TJ2KImageDeleter> image;
  // Whether the last call decoded what it was asked to.
  bool decoded = false;
  // Whether the decoder holds its data and a call may outlast a band: told by the whole
  // picture, before a call's area narrows the image.
  bool large = false;

  // Reads the headers at Stream's position; Stream and Stop must outlive the decoder, whose
  // calls all run on the caller's thread. False when the library refuses them.
  // OwnChannels: a JP2 header's remapping is left to us.
  bool ReadHeaders(TStream& Stream, bool Jp2, bool OwnChannels, const TProgressRec& Stop);
  // Reads the headers at the start of Source, which the decoder holds from then on: its calls
  // may be left behind.
  bool Open(std::shared_ptr<TStream> Source, bool Jp2, bool OwnChannels);

  // A read the system failed is the caller's to tell, once the library has let go.
  void RaiseReadFailure(bool& Aborting) const;
};

// Decodes the area Left, Top to Right, End of D's picture (the whole picture when Area is
// false) into D's image, and ends the decompression when Last; a call that may outlast a band
// runs on Caller's thread, one caller a load. False when the library failed or the load
// (Progress, whose failure flag Aborting is) stopped: Aborting is then set.
bool J2KDecodeArea(const std::shared_ptr<TJ2KDecoder>& D, bool Area, OPJ_UINT32 Left, OPJ_UINT32 Top, OPJ_UINT32 Right,
                   OPJ_UINT32 End, bool Last, StoppableCaller& Caller, const TProgressRec& Progress, bool& Aborting);
