/*
 * Reads the words of an anymap header one call at a time and turns a word into a number. Comments
 * come back as tokens of their own, marked by the leading "#".
 */
#include "imaging/io/formats/pnm/PnmTokens.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {
bool IsAlnum(int c) { return c >= 0 && std::isalnum(static_cast<unsigned char>(c)); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }
}  // namespace

std::string ReadPXMToken(TStreamByteReader& Reader) {
  int c = Reader.Get();
  while (c >= 0 && c != '#' && !IsAlnum(c)) c = Reader.Get();
  std::string token;
  if (c < 0) return token;
  if (c == '#') {
    for (c = Reader.Get(); c >= 0 && c != '\r' && c != '\n'; c = Reader.Get()) token += static_cast<char>(c);
    const auto first = std::find_if_not(token.begin(), token.end(), IsBlank);
    // base() gives the position after the last non-blank character. For blank text last falls
    // before first, and the token is a bare "#".
    const auto last = std::find_if_not(token.rbegin(), token.rend(), IsBlank).base();
    return "#" + (first < last ? std::string(first, last) : std::string());
  }
  for (; IsAlnum(c); c = Reader.Get()) token += static_cast<char>(c);
  return token;
}

std::int32_t PXMTokenNumber(const std::string& Token, std::int32_t Fallback) {
  if (Token.empty()) return Fallback;
  std::int64_t value = 0;
  for (char c : Token) {
    if (c < '0' || c > '9') return Fallback;
    value = value * 10 + (c - '0');
    // Testing after each digit stops long before 64 bits could overflow, however long the token
    // is.
    if (value > INT32_MAX) return Fallback;
  }
  return static_cast<std::int32_t>(value);
}
