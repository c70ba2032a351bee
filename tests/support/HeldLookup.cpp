/*
 * Holds lookups of one name inside getaddrinfo, on state that every thread shares under one mutex.
 * One condition variable announces each change: a lookup begun, the hold ended, a lookup gone. The
 * hold is ended by the destructor or by a guard thread, whichever comes first.
 */
#include "tests/support/HeldLookup.h"

#include <dlfcn.h>
#include <netdb.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

struct THold {
  std::mutex lock;
  std::condition_variable changed;
  bool holding = false;
  bool guarded = false;
  int begun = 0;
  int inside = 0;
  std::thread guard;
};

THold& Hold() {
  static THold hold;
  return hold;
}

using TGetAddrInfo = int (*)(const char*, const char*, const addrinfo*, addrinfo**);

}  // namespace

// The held name waits while the hold lasts and then is not found; other names are the C
// library's.
extern "C" int getaddrinfo(const char* Node, const char* Service, const addrinfo* Hints, addrinfo** Result) {
  if (Node == nullptr || std::strcmp(Node, HeldLookup::kHost) != 0) {
    static const auto next = reinterpret_cast<TGetAddrInfo>(dlsym(RTLD_NEXT, "getaddrinfo"));
    return next(Node, Service, Hints, Result);
  }
  THold& hold = Hold();
  std::unique_lock<std::mutex> guard(hold.lock);
  ++hold.begun;
  ++hold.inside;
  hold.changed.notify_all();
  // Once the hold has ended this does not wait, so a late lookup fails at once.
  hold.changed.wait(guard, [&] { return !hold.holding; });
  --hold.inside;
  hold.changed.notify_all();
  return EAI_NONAME;
}

HeldLookup::HeldLookup() {
  THold& hold = Hold();
  std::lock_guard<std::mutex> guard(hold.lock);
  hold.holding = true;
  hold.guarded = false;
  hold.begun = 0;
  // The new thread blocks on the mutex until the constructor returns. The destructor's join leaves
  // this member free to be assigned again.
  hold.guard = std::thread([&hold] {
    std::unique_lock<std::mutex> lock(hold.lock);
    // False only when kGuard ran out with the hold still on, so an ordinary end never sets
    // guarded.
    if (!hold.changed.wait_for(lock, kGuard, [&] { return !hold.holding; })) {
      hold.guarded = true;
      hold.holding = false;
      hold.changed.notify_all();
    }
  });
}

HeldLookup::~HeldLookup() {
  THold& hold = Hold();
  {
    std::unique_lock<std::mutex> guard(hold.lock);
    hold.holding = false;
    hold.changed.notify_all();
    // Waiting gives up the mutex, which the woken lookups need in order to count themselves out.
    hold.changed.wait(guard, [&] { return hold.inside == 0; });
  }
  // Joined outside the lock, because the guard thread must retake the mutex to finish.
  hold.guard.join();
}

int HeldLookup::Begun() const {
  std::lock_guard<std::mutex> guard(Hold().lock);
  return Hold().begun;
}

void HeldLookup::AwaitLookup() const {
  THold& hold = Hold();
  std::unique_lock<std::mutex> guard(hold.lock);
  // Without the second condition, a test whose lookup never came would wait here for ever.
  hold.changed.wait(guard, [&] { return hold.begun > 0 || !hold.holding; });
}

bool HeldLookup::Guarded() const {
  std::lock_guard<std::mutex> guard(Hold().lock);
  return Hold().guarded;
}
