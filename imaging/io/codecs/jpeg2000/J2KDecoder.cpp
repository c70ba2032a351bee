/*
 * Opens a JPEG 2000 code stream and decodes areas of it, on the caller's thread or, for large
 * pictures, through a StoppableCaller that can leave the call behind. Headers must be read before
 * J2KDecodeArea is called, since it uses the codec, stream and image they set up.
 */
#include "imaging/io/codecs/jpeg2000/J2KDecoder.h"

#include <utility>

#include "imaging/io/codecs/jpeg2000/J2KBands.h"
#include "imaging/io/formats/FilterSupport.h"

bool TJ2KDecoder::ReadHeaders(TStream& Stream, bool Jp2, bool OwnChannels, const TProgressRec& Stop) {
  codec.reset(opj_create_decompress(Jp2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
  stream.reset(J2KOpenInput(Stream, &Stop, readFailure));
  opj_dparameters_t parameters;
  opj_set_default_decoder_parameters(&parameters);
  if (OwnChannels) parameters.flags |= OPJ_DPARAMETERS_IGNORE_PCLR_CMAP_CDEF_FLAG;
  opj_image_t* header = nullptr;
  const bool read = codec && stream && (J2KAttachMessages(codec.get(), messages), opj_setup_decoder(codec.get(), &parameters)) &&
                    opj_read_header(stream.get(), codec.get(), &header);
  // Takes ownership also when reading failed, so that a header the library did hand over is freed.
  image.reset(header);
  return read;
}

bool TJ2KDecoder::Open(std::shared_ptr<TStream> Source, bool Jp2, bool OwnChannels) {
  source = std::move(Source);
  source->SetPosition(0);
  const bool read = ReadHeaders(*source, Jp2, OwnChannels, stopRecord);
  // Only set here, where the decoder shares ownership of its data; after ReadHeaders alone, calls
  // stay on the caller's thread.
  large = read && J2KLargerThanABand(*image);
  return read;
}

void TJ2KDecoder::RaiseReadFailure(bool& Aborting) const {
  if (!readFailure) return;
  Aborting = true;
  std::rethrow_exception(readFailure);
}

bool J2KDecodeArea(const std::shared_ptr<TJ2KDecoder>& D, bool Area, OPJ_UINT32 Left, OPJ_UINT32 Top, OPJ_UINT32 Right,
                   OPJ_UINT32 End, bool Last, StoppableCaller& Caller, const TProgressRec& Progress, bool& Aborting) {
  // The call holds the decoder: left behind, it frees it as it ends.
  const auto call = [d = D, Area, Left, Top, Right, End, Last] {
    d->decoded = (!Area || opj_set_decode_area(d->codec.get(), d->image.get(), static_cast<OPJ_INT32>(Left),
                                               static_cast<OPJ_INT32>(Top), static_cast<OPJ_INT32>(Right),
                                               static_cast<OPJ_INT32>(End))) &&
                 opj_decode(d->codec.get(), d->stream.get(), d->image.get()) &&
                 (!Last || opj_end_decompress(d->codec.get(), d->stream.get()));
  };
  if (D->large) {
    if (!Caller.Call(call, [&] { return LoadStopped(Progress, Aborting); })) {
      // Reaches the abandoned call's reads through stopRecord. The decoder's results are not
      // looked at on this path, as that call may still be writing them.
      D->stop = true;
      Aborting = true;
      return false;
    }
  } else {
    call();
  }
  // Comes before the check of decoded, so that a failed read surfaces as its own exception and not
  // just as a failed decode.
  D->RaiseReadFailure(Aborting);
  if (!D->decoded) Aborting = true;
  return D->decoded;
}
