#pragma once
// A JPEG file may hold any number of scans, and each scan costs a pass over the whole
// coefficient buffer: a small hostile file of many thousands of scans would keep a reader
// busy for minutes. Real encoders write a dozen or so.

#include "imaging/io/codecs/jpeg/JpegLib.h"

constexpr int kJpegMaxScans = 1000;

// Installs a progress monitor that ends the decompressor's input with an error once it
// reaches scan kJpegMaxScans + 1. Monitor must outlive the decompressor's use of it.
void JpegLimitScans(j_decompress_ptr Info, jpeg_progress_mgr& Monitor);
