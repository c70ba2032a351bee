#pragma once
// Name lookups of one host name that get no answer until the test ends them, as from a
// name server that keeps silent. The test program defines getaddrinfo itself: libcurl's
// resolver thread reaches the program's definition before the C library's, and every other
// name is passed on to the C library's.
//
// A guard ends the hold after kGuard, so that code that waits for a held lookup ends its
// test, failed (Guarded), rather than hanging it. One hold at a time.

#include <chrono>

class HeldLookup {
 public:
  static constexpr const char* kHost = "held-lookup.test";
  static constexpr std::chrono::seconds kGuard{15};

  // Lookups of kHost from here on are held.
  HeldLookup();
  // Ends the hold; returns when no lookup is held any more.
  ~HeldLookup();
  HeldLookup(const HeldLookup&) = delete;
  HeldLookup& operator=(const HeldLookup&) = delete;

  // How many lookups of kHost have begun since the hold began.
  int Begun() const;
  // Returns once a lookup of kHost has begun (or the guard ended the hold).
  void AwaitLookup() const;
  // True once the guard had to end the hold.
  bool Guarded() const;
};
