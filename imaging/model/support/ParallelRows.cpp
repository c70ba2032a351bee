/*
 * Cuts a range of rows into one contiguous block per thread, runs the first block on the caller
 * and the others on helpers, and returns once they have finished. A thread inside a serial scope
 * does its work undivided.
 */
#include "imaging/model/support/ParallelRows.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kMaxThreads = 8;
// Fewer rows per thread than this cost more to hand over than they take to do.
constexpr std::int32_t kMinRowsPerThread = 8;

thread_local bool tSerialRows = false;

}  // namespace

void ParallelRows(std::int32_t count, const std::function<void(std::int32_t first, std::int32_t last)>& work) {
  if (count <= 0) return;
  const auto processors = static_cast<std::int32_t>(std::min<unsigned>(std::thread::hardware_concurrency(), kMaxThreads));
  // 100 rows on 4 processors give 100 / 8 = 12, cut to 4 threads; an unknown processor count of 0
  // gives 1.
  const std::int32_t threads =
      tSerialRows ? 1 : std::clamp(count / kMinRowsPerThread, 1, std::max(processors, 1));
  if (threads == 1) {
    work(0, count);
    return;
  }
  std::exception_ptr failure;
  std::mutex failureLock;
  auto block = [&](std::int32_t i) {
    // Neighbouring blocks share a bound, so no row is lost or done twice: 50 rows on 6 threads
    // start at 0, 8, 16, 25, 33 and 41.
    const auto first = static_cast<std::int32_t>(std::int64_t{count} * i / threads);
    const auto last = static_cast<std::int32_t>(std::int64_t{count} * (i + 1) / threads);
    try {
      work(first, last);
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      // An exception leaving a thread would end the process, so the first is kept for the caller.
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(static_cast<std::size_t>(threads - 1));
  for (std::int32_t i = 1; i < threads; ++i) {
    try {
      helpers.emplace_back(block, i);
    } catch (const std::system_error&) {  // no thread to be had: the caller does that block
      block(i);
    }
  }
  block(0);
  // The helpers hold this call's locals by reference, so they must end before it returns or
  // throws.
  for (std::thread& t : helpers) t.join();
  if (failure) std::rethrow_exception(failure);
}

TSerialRowsScope::TSerialRowsScope() : outer_(tSerialRows) { tSerialRows = true; }

TSerialRowsScope::~TSerialRowsScope() { tSerialRows = outer_; }
