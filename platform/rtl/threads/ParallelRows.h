#pragma once
// Shares a run of rows among a few threads.

#include <cstdint>
#include <functional>

// Calls work(first, last) for consecutive blocks of rows first .. last - 1 that together
// cover 0 .. count - 1, a few per thread, on up to one thread per processor the process may
// use (at most eight), and returns when all are done; the helper threads wait between calls for the
// next one (a call made while they serve another starts threads of its own). Few rows run
// on the calling thread alone. Each block must be independent of the others, so that the
// result does not depend on how many threads ran; the first exception a block raises is
// raised again here once every thread has ended.
void ParallelRows(std::int32_t count, const std::function<void(std::int32_t first, std::int32_t last)>& work);

// While one lives on a thread, ParallelRows calls made on that thread run all their rows
// there: a thread that is one of a pool already shares the processors with its peers, and
// handing its rows to more threads would only make them wait for each other.
class TSerialRowsScope {
 public:
  TSerialRowsScope();
  ~TSerialRowsScope();
  TSerialRowsScope(const TSerialRowsScope&) = delete;
  TSerialRowsScope& operator=(const TSerialRowsScope&) = delete;

 private:
  bool outer_;
};

// The most threads ParallelRows runs a call on, the caller's included.
std::int32_t ParallelRowsMaxThreads();
