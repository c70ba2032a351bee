#pragma once
// A disk with room for a chosen number of bytes: a tmpfs of that size mounted on a private
// folder, so that a save runs out of room (ENOSPC) where a real full disk would, counting
// every file on it, old and temporary. Mounting needs the privilege; a test without it
// skips itself.

#include <sys/mount.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/ToolDir.h"

class SmallDisk {
 public:
  // Bytes round up to whole pages, the unit in which tmpfs counts room.
  explicit SmallDisk(std::uint64_t Bytes) {
    const std::string options = "size=" + std::to_string(Bytes);
    mounted_ = ::mount("tmpfs", (dir_ / "").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2((dir_ / "").c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool Mounted() const { return mounted_; }
  std::string operator/(const std::string& Name) const { return dir_ / Name; }

 private:
  ToolDir dir_;
  bool mounted_ = false;
};
