#pragma once
// Shared by the fuzz targets: a stream over the input and a check that aborts, so that a
// broken invariant counts as a crash.

#include <cstdio>
#include <cstdlib>

#include "platform/rtl/Streams.h"

inline void FuzzCheck(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

inline TMemoryStream StreamOver(const std::uint8_t* data, std::size_t size) {
  TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<std::int32_t>(size));
  stream.SetPosition(0);
  return stream;
}

inline std::string Contents(TMemoryStream& stream) {
  return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}
