#pragma once
// A sound server of the test's own: PulseAudio in a private folder with one null sink that
// plays in real time, reached through ALSA's pulse plugin as on a desktop. Nothing of the
// machine's own servers or of the user's is touched.
//
// Environment() gives what a program needs to reach it; Apply() sets the same in this
// process, so that ALSA's default device is the server (PcmDefault::Server: a private
// .asoundrc names it) or what the machine's stock configuration makes of it
// (PcmDefault::Stock: the server only if one answers when ALSA first reads its
// configuration). A stall is SIGSTOP, a lost server SIGKILL, as for any process.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

enum class PcmDefault { Server, Stock };

class SoundServer {
 public:
  SoundServer(const std::filesystem::path& dir, PcmDefault pcm) : dir_(dir) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "home");
    std::filesystem::create_directories(dir_ / "run");
    std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
    if (pcm == PcmDefault::Server)
      std::ofstream(dir_ / "home" / ".asoundrc") << "pcm.!default { type pulse }\nctl.!default { type pulse }\n";
    // A client never starts a server of its own when this one is gone.
    std::ofstream(dir_ / "client.conf") << "autospawn = no\n";
  }
  ~SoundServer() {
    Kill();
    std::filesystem::remove_all(dir_);
  }

  static bool Installed() { return std::filesystem::exists("/usr/bin/pulseaudio"); }

  std::vector<std::string> Environment() const {
    return {"PULSE_RUNTIME_PATH=" + (dir_ / "run").string(), "PULSE_SERVER=unix:" + Socket(),
            "PULSE_CLIENTCONFIG=" + (dir_ / "client.conf").string(), "HOME=" + (dir_ / "home").string(),
            "XDG_RUNTIME_DIR=" + (dir_ / "run").string()};
  }
  void Apply() const {
    for (const std::string& entry : Environment()) {
      const std::size_t eq = entry.find('=');
      setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
  }

  // Starts the server and waits until it takes connections.
  void Start() {
    pid_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-target=stderr",
                  "-L", "module-native-protocol-unix socket=" + Socket() + " auth-anonymous=1", "-L",
                  "module-null-sink sink_name=beacon rate=48000"},
                 dir_ / "server.log");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!Answers()) {
      ASSERT_LT(std::chrono::steady_clock::now(), end) << "the sound server did not start";
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  void Stop() const { kill(pid_, SIGSTOP); }
  void Continue() const { kill(pid_, SIGCONT); }
  // Kills a stopped server as it is, without letting it answer first.
  void KillStopped() const { kill(pid_, SIGKILL); }
  void Kill() {
    End(recorder_, SIGTERM);
    End(pid_, SIGKILL);
  }

  // Runs pactl with `args` against this server and waits for it: "suspend-sink beacon 1" makes
  // a sink that takes streams and plays nothing, "unload-module module-null-sink" a server
  // without its sink.
  void Control(const std::vector<std::string>& args) const {
    std::vector<std::string> command{"pactl"};
    command.insert(command.end(), args.begin(), args.end());
    pid_t pid = Spawn(command, dir_ / "pactl.log");
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command[1];
  }

  // Records what the sink plays, 16-bit mono at 48000 Hz, into RecordingFile() from now on:
  // the sink plays silence while no stream plays, so a sample's place is the time it played.
  void Record() {
    recorder_ = Spawn({"parec", "-d", "beacon.monitor", "--raw", "--format=s16le", "--rate=48000", "--channels=1",
                       "--latency-msec=10"},
                      dir_ / "parec.log", RecordingFile());
  }
  std::filesystem::path RecordingFile() const { return dir_ / "recording.raw"; }

 private:
  // Starts a program with this server's environment and its stderr in `log`.
  pid_t Spawn(std::vector<std::string> args, const std::filesystem::path& log,
              const std::filesystem::path& out = "/dev/null") const {
    std::vector<std::string> env = Environment();
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const std::string name = entry.substr(0, entry.find('=') + 1);
      bool replaced = false;
      for (const std::string& own : env) replaced = replaced || own.starts_with(name);
      if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0) << argv[0];
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  static void End(pid_t& pid, int signal) {
    if (pid <= 0) return;
    kill(pid, SIGCONT);
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    pid = 0;
  }

  std::string Socket() const { return (dir_ / "run" / "native").string(); }

  bool Answers() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, Socket().c_str(), sizeof address.sun_path - 1);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
  }

  std::filesystem::path dir_;
  pid_t pid_ = 0;
  pid_t recorder_ = 0;
};
