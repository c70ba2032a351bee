#pragma once
// Bounds on what a JPEG file can make a decompressor do. A file may hold any number of
// scans, and each scan costs a pass over the whole coefficient buffer: a small hostile file
// of many thousands of scans would keep a reader busy for minutes, where real encoders write
// a dozen or so. And the library sizes the whole-image coefficient buffers of multi-scan
// files and lossless transforms from the frame alone, which an arithmetic-coded file can
// declare as gigapixels in a few bytes.

#include <cstdint>

#include "imaging/io/codecs/jpeg/JpegLib.h"

constexpr int kJpegMaxScans = 1000;

// Installs a progress monitor that ends the decompressor's input with an error once it
// reaches scan kJpegMaxScans + 1 or the error manager's Aborting flag is set, and limits the library's whole-image buffers to
// DecoderMemoryLimit(): a larger request ends with an error instead of taking memory the
// system does not have. Monitor must outlive the decompressor's use of it.
void JpegLimitWork(j_decompress_ptr Info, jpeg_progress_mgr& Monitor);
