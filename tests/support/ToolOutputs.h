#pragma once
// The build's store of what outside tools wrote for the tests. Every test process of a tree
// (and, in CI, every tree) would otherwise run ImageMagick, netpbm, ffmpeg and the rest again
// for the same fixtures: half of the plain tests' processor time went there, most of it to the
// same commands in other processes. A command's run is stored under its inputs: the command
// (its folder's path left out), every file of the folder it runs in, the files it names by an
// absolute path, and the time packages were last installed (which stands for the tools'
// versions). A run is taken from the store, or stored, only when nothing in it could make
// another run differ: outside its folder it names by path only existing regular files and
// /dev/null, /dev/zero and /dev/urandom, nothing that changes times, links, modes or other
// processes; its folder holds regular files only, before and after, and none is removed.
// Anything else simply runs.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace tool_outputs {

namespace fs = std::filesystem;

// The log ToolDir::Run writes each command's output to: an output, never an input.
inline constexpr const char* kLogName = "tool.log";

inline std::optional<std::string> WholeFile(const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  // Sized at once: a scanned page grown block by block is copied over and over.
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (!error) bytes.reserve(size);
  char block[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

inline std::string Digest(std::string_view bytes) {
  // A 64-bit hash and the length: collisions among a build's few thousand entries are out of
  // reach.
  char text[40];
  std::snprintf(text, sizeof text, "%016zx-%zu", std::hash<std::string_view>{}(bytes), bytes.size());
  return text;
}

// What a store may hold of one run, and what a folder may hold for its runs to be stored:
// whole scanned pages are made again rather than read, hashed and copied.
inline constexpr std::uintmax_t kMostBytes = 64u << 20;

// A folder's regular files by name, with their digests; nullopt when it holds anything else
// (a folder, a link, a FIFO), more than kMostBytes, or a file that cannot be read.
using Listing = std::map<std::string, std::string>;
inline std::optional<Listing> ListFolder(const fs::path& folder) {
  std::vector<fs::path> files;
  std::uintmax_t bytes = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file(error) || it->is_symlink(error)) return std::nullopt;
    if (it->path().filename() == kLogName) continue;
    bytes += it->file_size(error);
    files.push_back(it->path());
  }
  if (error || bytes > kMostBytes) return std::nullopt;
  Listing listing;
  for (const fs::path& file : files) {
    const std::optional<std::string> content = WholeFile(file);
    if (!content) return std::nullopt;
    listing[file.filename().string()] = Digest(*content);
  }
  return listing;
}

inline bool Impure(std::string_view command) {
  for (const char* word : {"touch", "chmod", "chown", "mkfifo", "mknod", "ln ", "mount", "sleep", "kill", "date",
                           "$$", "$RANDOM", "/proc", "/sys", "../"})
    if (command.find(word) != std::string_view::npos) return true;
  // A job in the background (a single '&', not '&&' nor a redirection's '>&' or '&>').
  for (std::size_t at = command.find('&'); at != std::string_view::npos; at = command.find('&', at + 1)) {
    const char before = at > 0 ? command[at - 1] : ' ';
    const char after = at + 1 < command.size() ? command[at + 1] : ' ';
    if (before != '&' && after != '&' && before != '>' && after != '>') return true;
  }
  return false;
}

// The files the command names by an absolute path outside its folder (tools, scripts), known
// by their size and time of change; nullopt when one of those is anything but an existing
// regular file or a pure device (it may be written, or be a folder whose files are not known).
inline std::optional<std::string> NamedFiles(const std::string& command, const std::string& folder) {
  std::string named;
  std::size_t at = 0;
  while ((at = command.find('/', at)) != std::string::npos) {
    if (at > 0 && std::string_view(" '\"=<>|;(").find(command[at - 1]) == std::string_view::npos) {
      ++at;
      continue;
    }
    std::size_t end = command.find_first_of(" '\";|&<>()\n", at);
    if (end == std::string::npos) end = command.size();
    const std::string path = command.substr(at, end - at);
    at = end;
    if (path == "/dev/null" || path == "/dev/zero" || path == "/dev/urandom") continue;
    if (path.compare(0, folder.size(), folder) == 0) continue;
    struct stat file {};
    if (::stat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
    named += path + '\0' + std::to_string(file.st_size) + '\0' + std::to_string(file.st_mtim.tv_sec) + '.' +
             std::to_string(file.st_mtim.tv_nsec) + '\n';
  }
  return named;
}

// The key of a command run in FOLDER as it holds BEFORE, or nullopt when the run may not be
// stored.
inline std::optional<std::string> Key(const std::string& command, const fs::path& folder, const Listing& before) {
  if (Impure(command)) return std::nullopt;
  std::string inputs = command;
  const std::string place = folder.string();
  for (std::size_t at = inputs.find(place); at != std::string::npos; at = inputs.find(place, at))
    inputs.replace(at, place.size(), "<folder>");
  const std::optional<std::string> named = NamedFiles(command, place);
  if (!named) return std::nullopt;
  inputs += '\0' + *named;
  struct stat packages {};
  if (::stat("/var/lib/dpkg/status", &packages) == 0) inputs += std::to_string(packages.st_mtim.tv_sec) + '\n';
  for (const auto& [name, digest] : before) inputs += name + '\0' + digest + '\n';
  return Digest(inputs);
}

// The store of the build tree the test program belongs to (the folder above it that holds
// CMakeCache.txt), or the one TOLVANE_TOOL_OUTPUTS names, as CI's sanitizer trees name the
// plain tree's; none when that is empty or the program is outside a build tree.
inline std::optional<fs::path> StoreFolder() {
  if (const char* chosen = std::getenv("TOLVANE_TOOL_OUTPUTS"))
    return *chosen != '\0' ? std::optional<fs::path>(chosen) : std::nullopt;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  for (fs::path folder = program.parent_path(); !error && folder != folder.root_path(); folder = folder.parent_path())
    if (fs::exists(folder / "CMakeCache.txt", error)) return folder / "tool-outputs";
  return std::nullopt;
}

class Store {
 public:
  explicit Store(fs::path root) : root_(std::move(root)) {}

  // Runs RUN (the command in FOLDER; true when it succeeded), or brings back what a run of the
  // same inputs left there. Only runs that succeed are kept.
  bool RunOrRestore(const std::string& command, const fs::path& folder, const std::function<bool()>& run) const {
    const std::optional<Listing> before = ListFolder(folder);
    const std::optional<std::string> key = before ? Key(command, folder, *before) : std::nullopt;
    if (!key) return run();
    const fs::path entry = root_ / *key;
    std::error_code error;
    if (fs::is_directory(entry, error)) {
      bool restored = true;
      for (const fs::directory_entry& file : fs::directory_iterator(entry, error))
        restored = restored && fs::copy_file(file.path(), folder / file.path().filename(),
                                             fs::copy_options::overwrite_existing, error);
      if (restored && !error) return true;
    }
    if (!run()) return false;
    Keep(folder, *before, entry);
    return true;
  }

 private:
  void Keep(const fs::path& folder, const Listing& before, const fs::path& entry) const {
    const std::optional<Listing> after = ListFolder(folder);
    if (!after) return;
    std::uintmax_t bytes = 0;
    std::vector<std::string> made{kLogName};
    for (const auto& [name, digest] : before)
      if (after->count(name) == 0) return;  // removed: a restore could not remove it again
    for (const auto& [name, digest] : *after) {
      const auto old = before.find(name);
      if (old != before.end() && old->second == digest) continue;
      made.push_back(name);
    }
    std::error_code error;
    for (const std::string& name : made) bytes += fs::file_size(folder / name, error);
    if (error || bytes > kMostBytes) return;
    // Made whole beside the entry and renamed into place, so that a process reading the
    // store never sees half of an entry another one is writing.
    fs::create_directories(root_, error);
    const fs::path part = entry.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}());
    bool copied = fs::create_directory(part, error);
    for (const std::string& name : made)
      copied = copied && fs::copy_file(folder / name, part / name, error);
    if (!copied || error) {
      fs::remove_all(part, error);
      return;
    }
    fs::rename(part, entry, error);
    if (error) fs::remove_all(part, error);  // another process stored it first
  }

  fs::path root_;
};

}  // namespace tool_outputs
