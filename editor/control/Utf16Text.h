#pragma once
// Text files of 16-bit code units and the 8-bit text of the memo: conversion through the
// system's code page (characters it cannot hold become '?'), and the detection of a
// byte-order mark.

#include <string>
#include <string_view>

#include "platform/rtl/text/CodePage.h"

// The bytes as 16-bit units, little-endian unless bigEndian; an odd last byte is no unit.
AnsiString Utf16BytesToAnsi(std::string_view bytes, bool bigEndian = false);
// Little-endian units, no mark.
std::string AnsiToUtf16Bytes(std::string_view ansi);
// A whole file's text: with at least 3 bytes and the mark FF FE the rest is read as
// little-endian units, with FE FF as big-endian ones; anything else is 8-bit text as it is.
AnsiString DecodeTextFile(std::string_view bytes);
