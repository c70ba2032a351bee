#pragma once
// A private folder for fixtures that independent tools write at test time, and running
// those tools inside it.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/FileBytes.h"
#include "tests/support/ToolOutputs.h"

class ToolDir {
 public:
  ToolDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tolvane_tool_XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ToolDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ToolDir(const ToolDir&) = delete;
  ToolDir& operator=(const ToolDir&) = delete;

  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  // Runs a shell command inside the folder; true when it exits with 0. What it printed
  // is kept in tool.log. The build's store of tool outputs answers for a run it holds.
  bool Run(const std::string& command) const {
    const auto run = [&] {
      const std::string line = "cd '" + path_.string() + "' && { " + command + " ; } >tool.log 2>&1";
      return std::system(line.c_str()) == 0;
    };
    static const std::optional<std::filesystem::path> store = tool_outputs::StoreFolder();
    return store ? tool_outputs::Store(*store).RunOrRestore(command, path_, run) : run();
  }
  std::string Log() const { return ReadFile((path_ / "tool.log").string()); }

 private:
  std::filesystem::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

