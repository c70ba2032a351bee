#pragma once
// Whether the test program runs on a sanitizer's runtime. The sanitized trees compile the
// tests' own code without the sanitizers, as the plain tree does, so the compiler cannot say;
// the program can, by whether the runtime's entry points were linked in.

extern "C" {
void __asan_init() __attribute__((weak));
void __tsan_init() __attribute__((weak));
}

namespace test_support {

inline bool OnSanitizedRuntime() { return __asan_init != nullptr || __tsan_init != nullptr; }

}  // namespace test_support
