#pragma once
// Text files of 16-bit code units and the 8-bit text of the memo: conversion through the
// memo's code page (characters it cannot hold become '?'), and the detection of a
// byte-order mark.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/text/CodePage.h"

// The bytes as 16-bit units, little-endian unless bigEndian; an odd last byte is no unit.
AnsiString Utf16BytesToAnsi(std::string_view bytes, int codePage, bool bigEndian = false);
// Units without a mark, little-endian unless bigEndian.
std::string AnsiToUtf16Bytes(std::string_view ansi, int codePage, bool bigEndian = false);

// The mark a text file of size bytes starts with: with at least 3 bytes, FF FE makes the
// rest little-endian units and FE FF big-endian ones; anything else is 8-bit text as it is.
enum class TTextFileMark { None, Utf16Little, Utf16Big };
TTextFileMark TextFileMarkOf(std::string_view head, std::int64_t size);
inline constexpr std::size_t kUtf16MarkBytes = 2;

struct TDecodedTextFile {
  AnsiString text;
  TTextFileMark mark = TTextFileMark::None;
};
TDecodedTextFile DecodeTextFile(std::string_view bytes, int codePage);
