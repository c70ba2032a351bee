#pragma once
// NUL-terminated strings of 16-bit units in counted buffers: the buffer remembers its size.

#include <cstddef>
#include <string>

// A buffer of 2n bytes; free it with WideStrDispose.
char16_t* WideStrAlloc(std::size_t n);
void WideStrDispose(char16_t* p);
// The buffer's size in bytes div 2.
std::size_t WideStrBufSize(const char16_t* p);
// A new buffer holding a copy of p and its terminator (a lone terminator for nil).
char16_t* WideStrNew(const char16_t* p);
std::u16string WideStringOfChar(char16_t c, std::size_t n);
std::size_t WideStrLen(const char16_t* p);
char16_t* WideStrPCopy(char16_t* dst, const std::u16string& s);
// 0 when equal, 1 otherwise (no ordering).
int WideStrComp(const char16_t* a, const char16_t* b);
const char16_t* WideStrScan(const char16_t* p, char16_t c);
// Upper-cases a to z in place.
char16_t* WideStrUpper(char16_t* p);
// The first occurrence of sub in s; nil when none and for an empty sub.
const char16_t* WideStrPos(const char16_t* s, const char16_t* sub);
