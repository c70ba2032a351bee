#pragma once
// The beacon program itself, started headless in a scratch folder on the virtual devices:
// clock at 10:39:59.5 UTC, silent wave devices, a keying log, its own registry and state.

#include <gtest/gtest.h>
#include <elf.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/ptrace.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileBytes.h"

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

  // What the program inherits of the termination signals: those blocked, so that one sent
  // before its code runs waits for it instead of killing it where it stands; those ignored, as
  // nohup (SIGHUP) and a shell's background job (SIGINT) start a program. Every other one has
  // its default action, whatever this process was started with.
  struct Inherited {
    std::vector<int> blocked;
    std::vector<int> ignored;
  };

  void Start(const Inherited& inherited = {}) { Launch(inherited, false); }

  // Starts the program traced, lets the loader run up to the executable's entry point and lets
  // the program go from there: a signal sent at once finds it at its first instruction after
  // the loader. False when this process may not trace its children.
  bool StartAtEntry() { return Launch({}, true) && RunToEntry(); }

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

  // Whether the program has ended, leaving it to Exit to collect.
  bool Ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_;
  }

  // The exit status, or -1 when the program did not end of itself.
  int Exit() {
    int status = 0;
    const bool ended = WaitFor([&] { return waitpid(pid_, &status, WNOHANG) == pid_; });
    if (!ended) return -1;
    pid_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  bool Launch(const Inherited& inherited, bool traced) {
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
    const std::string work = Work().string();
    const std::string stderrPath = (dir_ / "stderr.txt").string();
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : inherited.blocked) sigaddset(&blocked, signal);
    struct sigaction ignore {}, byDefault {};
    ignore.sa_handler = SIG_IGN;
    byDefault.sa_handler = SIG_DFL;
    // Held over the fork, so that a signal sent as soon as the child exists waits until the
    // child has set what it inherits.
    sigset_t all, previous;
    sigemptyset(&all);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&all, signal);
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    pid_ = fork();
    if (pid_ == 0) {
      // Only calls that are safe between fork and exec.
      for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        const bool ignored = std::find(inherited.ignored.begin(), inherited.ignored.end(), signal) !=
                             inherited.ignored.end();
        sigaction(signal, ignored ? &ignore : &byDefault, nullptr);
      }
      sigprocmask(SIG_SETMASK, &blocked, nullptr);
      const int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (chdir(work.c_str()) != 0 || err < 0 || dup2(err, 2) < 0) _exit(126);
      close(err);
      if (traced && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(127);
      execve(program.c_str(), argv, envp.data());
      _exit(126);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_GT(pid_, 0);
    return pid_ > 0;
  }

  // The child stopped at its exec: a breakpoint on the entry point the kernel gave the loader
  // stops it again once the loader is done, and it goes on from there untraced.
  bool RunToEntry() {
#if defined(__x86_64__)
    int status = 0;
    if (waitpid(pid_, &status, 0) != pid_ || !WIFSTOPPED(status)) {
      pid_ = 0;  // tracing refused: the child has ended
      return false;
    }
    ptrace(PTRACE_SETOPTIONS, pid_, nullptr, PTRACE_O_EXITKILL);
    const std::uintptr_t entry = EntryPoint();
    errno = 0;
    const long code = ptrace(PTRACE_PEEKTEXT, pid_, entry, nullptr);
    EXPECT_EQ(errno, 0);
    constexpr long kBreakpoint = 0xCC;  // int3
    ptrace(PTRACE_POKETEXT, pid_, entry, (code & ~0xFFL) | kBreakpoint);
    ptrace(PTRACE_CONT, pid_, nullptr, nullptr);
    EXPECT_EQ(waitpid(pid_, &status, 0), pid_);
    EXPECT_TRUE(WIFSTOPPED(status) && WSTOPSIG(status) == SIGTRAP) << status;
    ptrace(PTRACE_POKETEXT, pid_, entry, code);
    user_regs_struct registers{};
    ptrace(PTRACE_GETREGS, pid_, nullptr, &registers);
    EXPECT_EQ(registers.rip, entry + 1);
    registers.rip = entry;
    ptrace(PTRACE_SETREGS, pid_, nullptr, &registers);
    return ptrace(PTRACE_DETACH, pid_, nullptr, nullptr) == 0;
#else
    return false;
#endif
  }

  std::uintptr_t EntryPoint() const {
    const std::string auxv = ReadFile("/proc/" + std::to_string(pid_) + "/auxv");
    for (std::size_t at = 0; at + 2 * sizeof(std::uint64_t) <= auxv.size(); at += 2 * sizeof(std::uint64_t)) {
      std::uint64_t pair[2];
      std::memcpy(pair, auxv.data() + at, sizeof pair);
      if (pair[0] == AT_ENTRY) return pair[1];
    }
    ADD_FAILURE() << "no entry point in the auxiliary vector";
    return 0;
  }

  std::filesystem::path dir_;
  std::vector<std::string> env_;
  pid_t pid_ = 0;
};

inline std::filesystem::path ProgramScratchDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("tolvane_run_" + std::to_string(getpid()) + "_" + name);
}
