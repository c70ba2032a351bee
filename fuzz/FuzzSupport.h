#pragma once
// Shared by the fuzz targets: a stream over the input and a check that aborts, so that a
// broken invariant counts as a crash; scratch files for the readers that take a file name.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/rtl/objects/Streams.h"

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

// A file in a folder of its own on a memory file system when there is one, since the profile
// writers sync every write to disk. The folder goes when the process ends normally.
inline std::string ScratchPath(const char* name) {
  struct Folder {
    std::string path;
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const Folder folder = [] {
    std::string base = "/dev/shm";
    if (::access(base.c_str(), W_OK) != 0) {
      const char* tmp = std::getenv("TMPDIR");
      base = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    }
    Folder made{base + "/tolvane-fuzz-" + std::to_string(::getpid())};
    ::mkdir(made.path.c_str(), 0700);
    return made;
  }();
  return folder.path + "/" + name;
}

inline void WriteFileBytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  FuzzCheck(file != nullptr, "cannot create the scratch file");
  FuzzCheck(size == 0 || std::fwrite(data, 1, size, file) == size, "cannot write the scratch file");
  std::fclose(file);
}

inline std::string ReadFileBytes(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}
