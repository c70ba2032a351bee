// The beacon program itself, headless on the virtual devices: a termination signal ends it
// through its own close, so that the keying port is released as at any normal end, and a
// message box that nobody can see on the offscreen platform still reports its words.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/FileBytes.h"

extern char** environ;

namespace {

// Generous: only a program that never gets there fails.
constexpr auto kPatience = std::chrono::seconds(60);

// The folders of a run are laid before the program starts, so that it finds its files whole
// however soon it reads them.
class ProgramRun {
 public:
  ProgramRun(const std::filesystem::path& dir, std::vector<std::string> extraEnv)
      : dir_(dir), extraEnv_(std::move(extraEnv)) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "work");
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);  // a runtime folder must be private
  }

  void Start() {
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
    env.insert(env.end(), extraEnv_.begin(), extraEnv_.end());
    std::vector<char*> envp;
    for (std::string& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = TOLVANE_EXE;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, (dir_ / "work").c_str());
    posix_spawn_file_actions_addopen(&actions, 2, (dir_ / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
  }

  ~ProgramRun() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path Work() const { return dir_ / "work"; }
  std::string KeyingLog() const { return ReadFile(dir_ / "keying.log"); }
  std::string Stderr() const { return ReadFile(dir_ / "stderr.txt"); }

  // Waits until `done` holds; false when it never did.
  template <class Done>
  bool WaitFor(Done done) const {
    const auto end = std::chrono::steady_clock::now() + kPatience;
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
  std::vector<std::string> extraEnv_;
  pid_t pid_ = 0;
};

std::filesystem::path ScratchDir(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("tolvane_run_" + std::to_string(getpid()) + "_" + name);
}

struct SignalCase {
  const char* name;
  int number;
};
[[maybe_unused]] void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class ProgramSignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ProgramSignalTest, EndsTheProgramThroughItsCloseDuringATransmission) {
  ProgramRun run(ScratchDir(GetParam().name), {});
  std::ofstream(run.Work() / "TOLVANE.INI") << "[Main]\nPttPortType=1\nPttPin=2\nTxPeriod=20\nUseCwId=1\n";
  run.Start();
  ASSERT_TRUE(run.WaitFor([&] { return run.KeyingLog().find("COM1 RTS on\n") != std::string::npos; }))
      << run.Stderr();
  run.Signal(GetParam().number);
  EXPECT_EQ(run.Exit(), 0);
  const std::string log = run.KeyingLog();
  EXPECT_TRUE(log.ends_with(" COM1 RTS off\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, ProgramSignalTest,
                         ::testing::Values(SignalCase{"Terminate", SIGTERM}, SignalCase{"Interrupt", SIGINT},
                                           SignalCase{"HangUp", SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

struct HeadlessBoxCase {
  const char* name;
  const char* settings;            // TOLVANE.INI, or nullptr for none
  std::vector<std::string> env;    // beside the virtual devices
  bool defaultFolder;              // the registry names a folder holding the settings
  std::string expected;            // on stderr; <work> and <default> stand for the folders
};
[[maybe_unused]] void PrintTo(const HeadlessBoxCase& c, std::ostream* os) { *os << c.name; }

// A settings file over the size a profile file may have, nearly all of it the beacon text.
const char* OversizedSettings() {
  static const std::string text = "[Main]\nTxPeriod=20\nBeaconText=" + std::string(1u << 20, 'x') + "\n";
  return text.c_str();
}

class ProgramHeadlessBoxTest : public ::testing::TestWithParam<HeadlessBoxCase> {};

// The box waits for a click that cannot come; its words are on stderr, and a signal still
// ends the program.
TEST_P(ProgramHeadlessBoxTest, WritesTheBoxToStderr) {
  const HeadlessBoxCase& c = GetParam();
  const std::filesystem::path dir = ScratchDir(c.name);
  ProgramRun run(dir, c.env);
  if (c.settings) std::ofstream(run.Work() / "TOLVANE.INI") << c.settings;
  if (c.defaultFolder) {
    std::filesystem::create_directories(dir / "default");
    std::ofstream(dir / "default" / "TOLVANE.INI") << "[Main]\n";
    std::ofstream(dir / "registry.ini") << "[Software\\Marvex\\Tolvane]\nDefaultDir=\"" << (dir / "default").string()
                                        << "\"\n";
  }
  run.Start();
  std::string expected = c.expected;
  for (const auto& [mark, folder] : {std::pair{std::string("<work>"), run.Work().string()},
                                     std::pair{std::string("<default>"), (dir / "default").string()}}) {
    for (std::size_t at = expected.find(mark); at != std::string::npos; at = expected.find(mark)) {
      expected.replace(at, mark.size(), folder);
    }
  }
  EXPECT_TRUE(run.WaitFor([&] { return run.Stderr().find(expected) != std::string::npos; })) << run.Stderr();
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ProgramHeadlessBoxTest,
    ::testing::Values(HeadlessBoxCase{"ComPortFails",
                                      "[Main]\nPttPortType=1\n",
                                      {"PLATFORM_SERIAL_FAIL=open"},
                                      false,
                                      "Brisca - COM-port error: COM-port open error!\n"},
                      HeadlessBoxCase{"SettingsElsewhere",
                                      nullptr,
                                      {},
                                      true,
                                      "Tolvane: ATTENTION!\nTOLVANE.INI file was not found in a working directory\n"
                                      "<work>\nWorking directory was changed to default directory\n<default>\n\n"},
                      HeadlessBoxCase{"SettingsTooLarge",
                                      OversizedSettings(),
                                      {},
                                      false,
                                      "Tolvane: ATTENTION!\nTOLVANE.INI file is larger than 1048576 bytes and was not "
                                      "read:\n<work>/TOLVANE.INI\nAll settings have their default values\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
