/*
 * Allocates, copies, compares and searches NUL-terminated 16-bit strings. WideStrAlloc puts the
 * byte size in front of the units and returns the address after it; WideStrDispose and
 * WideStrBufSize step back by the same amount, so they need a pointer that came from WideStrAlloc
 * or WideStrNew, though WideStrDispose also accepts null.
 */
#include "editor/control/WideStrings.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {
// The size in bytes stands before the units.
constexpr std::size_t kLengthHeaderBytes = sizeof(std::size_t);
}  // namespace

char16_t* WideStrAlloc(std::size_t n) {
  auto* raw = static_cast<unsigned char*>(std::malloc(kLengthHeaderBytes + 2 * n));
  if (!raw) throw std::bad_alloc();
  const std::size_t bytes = 2 * n;
  std::memcpy(raw, &bytes, kLengthHeaderBytes);
  return reinterpret_cast<char16_t*>(raw + kLengthHeaderBytes);
}

void WideStrDispose(char16_t* p) {
  if (p) std::free(reinterpret_cast<unsigned char*>(p) - kLengthHeaderBytes);
}

std::size_t WideStrBufSize(const char16_t* p) {
  std::size_t bytes = 0;
  std::memcpy(&bytes, reinterpret_cast<const unsigned char*>(p) - kLengthHeaderBytes, kLengthHeaderBytes);
  return bytes / 2;
}

std::size_t WideStrLen(const char16_t* p) {
  std::size_t n = 0;
  if (p) {
    while (p[n]) ++n;
  }
  return n;
}

char16_t* WideStrNew(const char16_t* p) {
  const std::size_t n = WideStrLen(p);
  char16_t* out = WideStrAlloc(n + 1);
  if (n) std::memcpy(out, p, 2 * n);
  out[n] = u'\0';
  return out;
}

std::u16string WideStringOfChar(char16_t c, std::size_t n) { return std::u16string(n, c); }

char16_t* WideStrPCopy(char16_t* dst, const std::u16string& s) {
  // The + 1 takes the terminator along, so dst must have room for s.size() + 1 units.
  std::memcpy(dst, s.c_str(), 2 * (s.size() + 1));
  return dst;
}

int WideStrComp(const char16_t* a, const char16_t* b) {
  const std::size_t n = WideStrLen(a);
  // A null pointer has length 0 and so equals an empty string; the n == 0 test keeps null from
  // reaching memcmp.
  return n == WideStrLen(b) && (n == 0 || std::memcmp(a, b, 2 * n) == 0) ? 0 : 1;
}

const char16_t* WideStrScan(const char16_t* p, char16_t c) {
  if (!p) return nullptr;
  for (; *p; ++p) {
    if (*p == c) return p;
  }
  // Searching for NUL finds the terminator, where the loop has left p.
  return c == u'\0' ? p : nullptr;
}

char16_t* WideStrUpper(char16_t* p) {
  for (char16_t* q = p; q && *q; ++q) {
    if (*q >= u'a' && *q <= u'z') *q = static_cast<char16_t>(*q - u'a' + u'A');
  }
  return p;
}

const char16_t* WideStrPos(const char16_t* s, const char16_t* sub) {
  if (!s || !sub || !*sub) return nullptr;
  for (; *s; ++s) {
    // The comparison cannot run past the end of s, whose terminator differs from any nonzero
    // sub[i].
    std::size_t i = 0;
    while (sub[i] && s[i] == sub[i]) ++i;
    if (!sub[i]) return s;
  }
  return nullptr;
}
