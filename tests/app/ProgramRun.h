#pragma once
// The beacon program itself, started headless in a scratch folder on the virtual devices:
// clock at 10:39:59.5 UTC, silent wave devices, a keying log, its own registry and state.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileBytes.h"

extern char** environ;

// Generous: only a program that never gets there fails.
inline constexpr auto kProgramPatience = std::chrono::seconds(60);

// The folders of a run are laid before the program starts, so that it finds its files whole
// however soon it reads them.
class ProgramRun {
 public:
  // `env` entries ("NAME=value") add to the run's environment or replace an entry of the
  // same name.
  ProgramRun(const std::filesystem::path& dir, std::vector<std::string> env) : dir_(dir), env_(std::move(env)) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "work");
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);  // a runtime folder must be private
  }

  // `signalsHeld`: the program starts with the termination signals blocked, so that one sent
  // before its own code runs waits for it instead of killing it where it stands.
  void Start(bool signalsHeld = false) {
    std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen",
        "PLATFORM_CLOCK_START=2026-12-12T10:39:59.500Z",
        "PLATFORM_WAVEOUT=null",
        "PLATFORM_SERIAL=log:" + (dir_ / "keying.log").string(),
        "PLATFORM_REGISTRY=" + (dir_ / "registry.ini").string(),
        "PLATFORM_STATE_DIR=" + (dir_ / "state").string(),
        "PLATFORM_PORTS=sim",
        "HOME=" + dir_.string(),
        "XDG_RUNTIME_DIR=" + dir_.string(),
    };
    for (const std::string& entry : env_) {
      const std::string name = entry.substr(0, entry.find('=') + 1);
      std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
      env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = TOLVANE_EXE;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (dir_ / "work").c_str());
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    if (signalsHeld) {
      sigset_t held;
      sigemptyset(&held);
      for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&held, signal);
      posix_spawnattr_setsigmask(&attributes, &held);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    }
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, &attributes, argv, envp.data()), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
  }

  ~ProgramRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }

  const std::filesystem::path& Dir() const { return dir_; }
  std::filesystem::path Work() const { return dir_ / "work"; }
  std::string KeyingLog() const { return ReadFile(dir_ / "keying.log"); }
  std::string Stderr() const { return ReadFile(dir_ / "stderr.txt"); }

  // Waits until `done` holds; false when it never did.
  template <class Done>
  bool WaitFor(Done done) const {
    const auto end = std::chrono::steady_clock::now() + kProgramPatience;
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }

  void Signal(int number) const { kill(pid_, number); }

  // The exit status, or -1 when the program did not end of itself.
  int Exit() {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  std::filesystem::path dir_;
  std::vector<std::string> env_;
  pid_t pid_ = 0;
};

inline std::filesystem::path ProgramScratchDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("tolvane_run_" + std::to_string(getpid()) + "_" + name);
}
