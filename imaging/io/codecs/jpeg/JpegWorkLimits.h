#pragma once
// Bounds on what a JPEG file can make a decompressor do. A file may hold any number of
// scans, and each scan costs a pass over the whole coefficient buffer: a small hostile file
// of many thousands of scans would keep a reader busy for minutes, where real encoders write
// a dozen or so. And the library sizes the whole-image coefficient buffers of multi-scan
// files and lossless transforms from the frame alone, which an arithmetic-coded file can
// declare as gigapixels in a few bytes.

#include <cstdint>

#include "imaging/io/codecs/jpeg/JpegLib.h"
#include "imaging/model/support/ProgressRec.h"

constexpr int kJpegMaxScans = 1000;

// The library's progress monitor, with the progress record whose stop it looks at (null:
// only the error manager's Aborting flag).
struct TRKJpegMonitor {
  // First, so that the library's pointer to it is a pointer to ours.
  jpeg_progress_mgr pub;
  const TProgressRec* Progress;
};

// Installs a progress monitor that ends the decompressor's input with an error once it
// reaches scan kJpegMaxScans + 1, the error manager's Aborting flag is set or Progress is
// stopped (ProgressStopped: the library takes in every scan of a multi-scan file without a
// report of ours, and a stop from another thread must reach it meanwhile), and limits the
// library's whole-image buffers to DecoderMemoryLimit(): a larger request ends with an error
// instead of taking memory the system does not have. Monitor must outlive the
// decompressor's use of it, and so must Progress.
void JpegLimitWork(j_decompress_ptr Info, TRKJpegMonitor& Monitor, const TProgressRec* Progress);
