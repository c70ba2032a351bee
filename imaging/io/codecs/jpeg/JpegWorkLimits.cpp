#include "imaging/io/codecs/jpeg/JpegWorkLimits.h"

#include "imaging/io/codecs/jpeg/JpegErrors.h"
#include "imaging/io/formats/FilterSupport.h"

namespace {

// Outside the library's message codes, so its text is "Corrupted".
constexpr int kTooManyScans = 1000;

void CheckScanCount(j_common_ptr Info) {
  if (reinterpret_cast<j_decompress_ptr>(Info)->input_scan_number > kJpegMaxScans) JpegFail(Info, kTooManyScans);
}

}  // namespace

void JpegLimitWork(j_decompress_ptr Info, jpeg_progress_mgr& Monitor) {
  Monitor = jpeg_progress_mgr{};
  Monitor.progress_monitor = CheckScanCount;
  Info->progress = &Monitor;
  Info->mem->max_memory_to_use = static_cast<long>(DecoderMemoryLimit());
}
