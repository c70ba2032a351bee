#pragma once
// An ALSA configuration of the test's own, so that ALSA devices play with no sound card:
// "default" records into a WAV file through ALSA's file plugin, "tolvane_null" discards.
// ALSA_CONFIG_PATH points at it for the test and is unset afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class AlsaTestConfig {
 public:
  explicit AlsaTestConfig(const std::filesystem::path& dir) : config_(dir / "alsa.conf"), record_(dir / "alsa.wav") {
    std::filesystem::create_directories(dir);
    std::ofstream(config_) << "pcm.!default {\n"
                              "  type file\n"
                              "  slave.pcm { type null }\n"
                              "  file \"" << record_.string() << "\"\n"
                              "  format \"wav\"\n"
                              "  hint { show on description \"Records into a WAV file\" }\n"
                              "}\n"
                              "pcm.tolvane_null {\n"
                              "  type null\n"
                              "  hint { show on description \"Discards all samples\" }\n"
                              "}\n";
    setenv("ALSA_CONFIG_PATH", config_.c_str(), 1);
  }
  ~AlsaTestConfig() { unsetenv("ALSA_CONFIG_PATH"); }
  // What the default device recorded.
  const std::filesystem::path& Record() const { return record_; }

 private:
  std::filesystem::path config_;
  std::filesystem::path record_;
};
