#pragma once
// The JPEG library's source and destination managers over the framework's streams, moving
// 64 KiB blocks. A short write sets the caller's Aborting flag; a stream that raises ends
// the library call, and JpegRun throws the stream's exception again.

#include <cstdint>
#include <memory>

#include "imaging/io/codecs/jpeg/JpegLib.h"

#include "platform/rtl/objects/Streams.h"

constexpr std::int32_t kJpegStreamBlock = 65536;

// The library's record first, so that the library's pointer to it is a pointer to ours.
struct TRKJpegSourceMgr {
  jpeg_source_mgr pub;
  TStream* Stream;
  bool StartOfFile;
  bool* Aborting;
  JOCTET Buffer[kJpegStreamBlock];
};

struct TRKJpegDestMgr {
  jpeg_destination_mgr pub;
  TStream* Stream;
  bool* Aborting;
  std::unique_ptr<JOCTET[]> Buffer;
};

// Attaches Manager, made once per decompressor and reused when a second stream follows
// (the tables of an abbreviated stream first, then the image). The manager outlives the
// decompressor's use of it.
void JpegStreamSource(j_decompress_ptr Info, TRKJpegSourceMgr& Manager, TStream& Stream, bool* Aborting);
void JpegStreamDestination(j_compress_ptr Info, TRKJpegDestMgr& Manager, TStream& Stream, bool* Aborting);
