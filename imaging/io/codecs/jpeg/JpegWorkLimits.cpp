#include "imaging/io/codecs/jpeg/JpegWorkLimits.h"

#include "imaging/io/codecs/jpeg/JpegErrors.h"
#include "imaging/io/formats/FilterSupport.h"

namespace {

// Outside the library's message codes, so its text is "Corrupted".
constexpr int kTooManyScans = 1000;
constexpr int kStopped = 1001;

// The library reports here for every row of blocks it takes in or puts out, also while it
// takes in every scan of a multi-scan file, which for a large photograph lasts seconds: a
// stop the caller asked for meanwhile ends the work as an error does.
void CheckScanCount(j_common_ptr Info) {
  const bool* stop = reinterpret_cast<TRKJpegErrorMgr*>(Info->err)->Aborting;
  const TProgressRec* progress = reinterpret_cast<TRKJpegMonitor*>(Info->progress)->Progress;
  if ((stop && *stop) || (progress && ProgressStopped(*progress))) JpegFail(Info, kStopped);
  if (reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > kJpegMaxScans) JpegFail(Info, kTooManyScans);
}

}  // namespace

void JpegLimitWork(j_decompress_ptr Info, TRKJpegMonitor& Monitor, const TProgressRec* Progress) {
  Monitor = TRKJpegMonitor{jpeg_progress_mgr{}, Progress};
  Monitor.pub.progress_monitor = CheckScanCount;
  Info->progress = &Monitor.pub;
  Info->mem->max_memory_to_use = static_cast<long>(DecoderMemoryLimit());
}
