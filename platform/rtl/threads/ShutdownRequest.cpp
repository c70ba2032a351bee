#include "platform/rtl/threads/ShutdownRequest.h"

#include <atomic>

namespace {

std::atomic<bool> Requested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}  // namespace

void RequestShutdown() noexcept { Requested.store(true); }

bool ShutdownRequested() noexcept { return Requested.load(); }
