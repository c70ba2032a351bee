#pragma once
// Shared by the image model tests: rasters placed in a chosen storage, their rows, and a
// private temporary folder that must be empty again when a test ends.

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "imaging/model/raster/MemoryMapped.h"
#include "imaging/model/raster/RKBitmap.h"
#include "platform/rtl/files/TempFiles.h"

namespace model_test {

enum class Storage { Memory, File, Framework };

inline const char* StorageName(Storage s) {
  switch (s) {
    case Storage::Memory: return "Memory";
    case Storage::File: return "File";
    case Storage::Framework: return "Framework";
  }
  return "";
}

// Makes the raster's next allocations land in that storage: memory and file by the size
// threshold (which chooses between them), the framework bitmap by its location.
inline void Place(TRKBitmap& b, Storage s) {
  switch (s) {
    case Storage::Memory:
      b.Location = rkMemory;
      b.MemoryThreshold = INT32_MAX;
      break;
    case Storage::File:
      b.Location = rkFile;
      b.MemoryThreshold = 0;
      break;
    case Storage::Framework: b.Location = rkTBitmap; break;
  }
}

inline TRKLocation LocationOf(Storage s) {
  return s == Storage::Memory ? rkMemory : s == Storage::File ? rkFile : rkTBitmap;
}

// All rows, RowLen bytes each, top row first.
inline std::vector<std::uint8_t> Rows(TRKBitmap& b) {
  std::vector<std::uint8_t> bytes;
  for (int r = 0; r < b.Height; ++r) {
    const std::uint8_t* row = b.GetScanLine(r);
    bytes.insert(bytes.end(), row, row + b.GetRowLen());
  }
  return bytes;
}

// Every byte of every row, padding included, from a fixed sequence.
inline void Pattern(TRKBitmap& b, int seed) {
  for (int r = 0; r < b.Height; ++r) {
    std::uint8_t* row = b.GetScanLine(r);
    for (int i = 0; i < b.GetRowLen(); ++i)
      row[i] = static_cast<std::uint8_t>((r * 131 + i * 29 + seed * 7) ^ (i >> 2));
  }
}

// The files this process holds open under a name starting with Prefix, also after they
// left their folder, as paths in /proc/self/fd that open and stat them: one per file,
// however many descriptors it has.
inline std::vector<std::filesystem::path> HeldFiles(const std::string& Prefix) {
  std::vector<std::filesystem::path> held;
  std::set<std::pair<dev_t, ino_t>> seen;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
    struct stat info {};
    if (!error && target.rfind(Prefix, 0) == 0 && ::stat(entry.path().c_str(), &info) == 0 &&
        seen.emplace(info.st_dev, info.st_ino).second)
      held.push_back(entry.path());
  }
  return held;
}

// The size of the one file held under that name; 0 when none is.
inline std::uint64_t HeldFileSize(const std::string& Name) {
  const auto held = HeldFiles(Name);
  return held.empty() ? 0 : std::filesystem::file_size(held.front());
}

// Temporary files of rasters go to a folder of the test's own, which must be empty when
// the test ends: no raster's file may outlive it.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "img_model_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    saved_ = DefTEMPPATH;
    DefTEMPPATH = folder_.string();
  }
  void TearDown() override {
    DefTEMPPATH = saved_;
    // Large files are closed on a thread of their own, shortly after their rasters let go.
    WaitForBackgroundCloses();
    EXPECT_EQ(FilesLeft(), 0) << "temporary files outlived their rasters";
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  // Temporary files leave the folder while their rasters still hold them open: those count.
  int FilesLeft() const {
    auto count = static_cast<int>(HeldFiles((folder_ / "").string()).size());
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_)) ++count;
    return count;
  }
  std::filesystem::path folder_;
  std::string saved_;
};

}  // namespace model_test
