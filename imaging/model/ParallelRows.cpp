/*
 * Cuts a row range into nearly equal bands and runs them on helper threads plus the calling one.
 * Failures are kept per band and rethrown only after every helper has been joined, because the
 * helpers use this call's local variables.
 */
#include "imaging/model/ParallelRows.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kMaxThreads = 8;
// Fewer rows than this per thread cost more in starting the thread than they save.
constexpr std::int32_t kMinRowsPerThread = 16;

// With 8 or more hardware threads, 100 rows give 100 / 16 = 6 threads; fewer than 32 rows always
// give 1.
std::int32_t ThreadCount(std::int32_t count) {
  const auto machine = static_cast<std::int32_t>(std::max(1u, std::thread::hardware_concurrency()));
  return std::clamp(std::min(machine, count / kMinRowsPerThread), 1, kMaxThreads);
}

}  // namespace

void ParallelRows(std::int32_t count, const std::function<void(std::int32_t first, std::int32_t last)>& work) {
  if (count <= 0) return;
  const std::int32_t threads = ThreadCount(count);
  if (threads == 1) {
    work(0, count);
    return;
  }
  // The product is taken in 64 bits to avoid overflow. For 100 rows on 3 threads the bounds are 0,
  // 33, 66 and 100, without gap or overlap.
  auto bandStart = [&](std::int32_t band) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(count) * band / threads);
  };
  std::vector<std::exception_ptr> failures(threads);
  auto runBand = [&](std::int32_t band) {
    try {
      work(bandStart(band), bandStart(band + 1));
    } catch (...) {
      // An exception leaving a thread's function would end the process. Each band has its own
      // slot, so no lock is needed.
      failures[band] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (std::int32_t band = 1; band < threads; ++band) {
    // A machine out of threads still gets every band done, on this thread.
    try {
      helpers.emplace_back(runBand, band);
    } catch (const std::system_error&) {
      runBand(band);
    }
  }
  runBand(0);
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
}
