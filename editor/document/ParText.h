#pragma once
// Text buffers that a paragraph owns. Each remembers the size it was allocated with, so that
// an edit can tell whether the new text still fits and whether enough of the buffer would
// stay empty to be worth shrinking.

#include <cstdint>
#include <memory>

// A buffer of capacity bytes (text and its closing NUL); nil for a capacity below 1.
char* NewParText(std::int32_t capacity);
// The buffer with the given capacity, keeping its first bytes (as many as both capacities
// hold); may move it. Nil grows into a new buffer; a capacity below 1 frees it.
char* ResizeParText(char* text, std::int32_t capacity);
void FreeParText(char* text);
// Owns a buffer made by NewParText.
struct ParTextFree {
  void operator()(char* text) const { FreeParText(text); }
};
using OwnedParText = std::unique_ptr<char, ParTextFree>;
// 0 for nil.
std::int32_t ParTextCapacity(const char* text);
// The capacity a new or grown buffer of a text of length n gets: 1/64 slack and its NUL, so that
// typing into a long paragraph reallocates once per 1/64 of its length. It may exceed
// INT32_MAX; callers refuse such texts.
constexpr std::int64_t SlackedParCapacity(std::int64_t n) { return n + n / 64 + 1; }
