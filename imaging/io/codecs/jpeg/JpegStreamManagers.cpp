/*
 * Feeds the JPEG library from a stream and drains its output to one, a block at a time, through
 * callbacks the library calls. Each callback casts the library's pointer back to the manager
 * record that holds the stream, buffer and Aborting flag. Stream exceptions are parked in the
 * error manager and turned into library errors, so they do not unwind through the library's own
 * frames.
 */
#include "imaging/io/codecs/jpeg/JpegStreamManagers.h"

#include <jerror.h>

#include "imaging/io/codecs/jpeg/JpegErrors.h"

namespace {

TRKJpegSourceMgr& SourceOf(j_decompress_ptr Info) { return *reinterpret_cast<TRKJpegSourceMgr*>(Info->src); }
TRKJpegDestMgr& DestOf(j_compress_ptr Info) { return *reinterpret_cast<TRKJpegDestMgr*>(Info->dest); }
TRKJpegErrorMgr& ErrorsOf(j_common_ptr Info) { return *reinterpret_cast<TRKJpegErrorMgr*>(Info->err); }

// Runs as each header read begins, so a second stream on the same manager gets its own empty-input
// check.
void InitSource(j_decompress_ptr Info) { SourceOf(Info).StartOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr Info) {
  TRKJpegSourceMgr& m = SourceOf(Info);
  std::int32_t got = 0;
  bool failed = false;
  try {
    got = m.Stream->Read(m.Buffer, kJpegStreamBlock);
  } catch (...) {
    ErrorsOf(reinterpret_cast<j_common_ptr>(Info)).Pending = std::current_exception();
    failed = true;
  }
  // Called after the handler has ended, so the library's error exit does not leave from inside a
  // catch block.
  if (failed) JpegFail(reinterpret_cast<j_common_ptr>(Info), JERR_FILE_READ);
  if (got <= 0) {
    // Input that is empty from the start aborts; input that ends later only warns.
    if (m.StartOfFile && m.Aborting != nullptr) *m.Aborting = true;
    // An end-of-image marker lets the library finish a cut-off image with its own fill; the
    // warning tells the caller that what it got is not the whole file's picture.
    WARNMS(Info, JWRN_JPEG_EOF);
    m.Buffer[0] = 0xFF;
    m.Buffer[1] = JPEG_EOI;
    got = 2;
  }
  m.pub.next_input_byte = m.Buffer;
  m.pub.bytes_in_buffer = static_cast<std::size_t>(got);
  m.StartOfFile = false;
  return TRUE;
}

// A skip may span blocks: 70000 with 1000 bytes buffered leaves 69000, a full refill leaves 3464,
// and the next refill is entered at that offset.
void SkipInputData(j_decompress_ptr Info, long Count) {
  if (Count <= 0) return;
  TRKJpegSourceMgr& m = SourceOf(Info);
  auto n = static_cast<std::size_t>(Count);
  while (n > m.pub.bytes_in_buffer) {
    n -= m.pub.bytes_in_buffer;
    FillInputBuffer(Info);
  }
  m.pub.next_input_byte += n;
  m.pub.bytes_in_buffer -= n;
}

// Bytes read ahead are not given back, so the stream may end up positioned past the image.
void TermSource(j_decompress_ptr) {}

void InitDestination(j_compress_ptr Info) {
  TRKJpegDestMgr& m = DestOf(Info);
  if (!m.Buffer) m.Buffer = std::make_unique<JOCTET[]>(kJpegStreamBlock);
  m.pub.next_output_byte = m.Buffer.get();
  m.pub.free_in_buffer = kJpegStreamBlock;
}

// Writes the block's first Count bytes; a short write sets Aborting.
void WriteBlock(j_compress_ptr Info, std::int32_t Count) {
  TRKJpegDestMgr& m = DestOf(Info);
  std::int32_t put = 0;
  bool failed = false;
  try {
    put = m.Stream->Write(m.Buffer.get(), Count);
  } catch (...) {
    ErrorsOf(reinterpret_cast<j_common_ptr>(Info)).Pending = std::current_exception();
    failed = true;
  }
  if (failed) JpegFail(reinterpret_cast<j_common_ptr>(Info), JERR_FILE_WRITE);
  // The library call carries on after a short write; the caller has to look at the flag.
  if (put < Count && m.Aborting != nullptr) *m.Aborting = true;
}

boolean EmptyOutputBuffer(j_compress_ptr Info) {
  // The whole block is written because the library does not keep free_in_buffer current when it
  // calls here.
  WriteBlock(Info, kJpegStreamBlock);
  TRKJpegDestMgr& m = DestOf(Info);
  m.pub.next_output_byte = m.Buffer.get();
  m.pub.free_in_buffer = kJpegStreamBlock;
  return TRUE;
}

// Called by jpeg_finish_compress for the last partial block: 65000 bytes free means 536 are
// written. An aborted compression never gets here.
void TermDestination(j_compress_ptr Info) {
  const auto used = static_cast<std::int32_t>(kJpegStreamBlock - DestOf(Info).pub.free_in_buffer);
  if (used > 0) WriteBlock(Info, used);
}

}  // namespace

void JpegStreamSource(j_decompress_ptr Info, TRKJpegSourceMgr& Manager, TStream& Stream, bool* Aborting) {
  Manager.pub.init_source = InitSource;
  Manager.pub.fill_input_buffer = FillInputBuffer;
  Manager.pub.skip_input_data = SkipInputData;
  Manager.pub.resync_to_restart = jpeg_resync_to_restart;
  Manager.pub.term_source = TermSource;
  Manager.pub.next_input_byte = nullptr;
  // An empty buffer makes the first read call FillInputBuffer and discards what was left of an
  // earlier stream.
  Manager.pub.bytes_in_buffer = 0;
  Manager.Stream = &Stream;
  Manager.Aborting = Aborting;
  Info->src = &Manager.pub;
}

void JpegStreamDestination(j_compress_ptr Info, TRKJpegDestMgr& Manager, TStream& Stream, bool* Aborting) {
  Manager.pub.init_destination = InitDestination;
  Manager.pub.empty_output_buffer = EmptyOutputBuffer;
  Manager.pub.term_destination = TermDestination;
  Manager.Stream = &Stream;
  Manager.Aborting = Aborting;
  Info->dest = &Manager.pub;
}
