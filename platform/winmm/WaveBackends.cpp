// The one place where the wave-output backend is chosen: PLATFORM_WAVEOUT and
// PLATFORM_WAVEOUT_FAULTS (described in Mmsystem.h).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/winmm/WaveDevice.h"

namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

bool ParseCount(std::string_view text, int& value) {
  if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  value = std::stoi(std::string(text));
  return true;
}

// "<code>" or "<code>@<call>"
bool ParseFault(std::string_view text, MMRESULT& code, int* call) {
  int number = 0;
  const std::size_t at = text.find('@');
  if (!ParseCount(text.substr(0, at), number)) return false;
  code = static_cast<MMRESULT>(number);
  if (at == std::string_view::npos) return true;
  return call != nullptr && ParseCount(text.substr(at + 1), *call) && *call > 0;
}

bool ParseFaults(std::string_view text, VirtualFaults& faults) {
  if (text.empty()) return true;
  for (const std::string& item : Split(text, ',')) {
    const std::string_view entry = item;
    if (entry == "stall") {
      faults.stall = true;
    } else if (entry == "early") {
      faults.early = true;
    } else if (entry.starts_with("open=")) {
      if (!ParseFault(entry.substr(5), faults.openError, nullptr)) return false;
    } else if (entry.starts_with("prepare=")) {
      if (!ParseFault(entry.substr(8), faults.prepareError, &faults.prepareCall)) return false;
    } else if (entry.starts_with("write=")) {
      if (!ParseFault(entry.substr(6), faults.writeError, &faults.writeCall)) return false;
    } else {
      return false;
    }
  }
  return true;
}

const char* Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::unique_ptr<WaveBackend> Refuse(const char* name, const char* value) {
  std::fprintf(stderr, "%s=\"%s\" is not a wave-output setting; no wave-output devices\n", name, value);
  return nullptr;
}

}  // namespace

std::unique_ptr<WaveBackend> WaveBackendFromEnvironment() {
  const std::string_view choice = Env("PLATFORM_WAVEOUT");
  if (choice.empty() || choice == "alsa") return MakeAlsaBackend();
  VirtualFaults faults;
  if (!ParseFaults(Env("PLATFORM_WAVEOUT_FAULTS"), faults))
    return Refuse("PLATFORM_WAVEOUT_FAULTS", Env("PLATFORM_WAVEOUT_FAULTS"));
  if (choice.starts_with("wav:") && choice.size() > 4) return MakeVirtualBackend(Split(choice.substr(4), ','), 0, faults);
  int count = 1;
  if (choice == "null" || (choice.starts_with("null:") && ParseCount(choice.substr(5), count)))
    return MakeVirtualBackend({}, count, faults);
  return Refuse("PLATFORM_WAVEOUT", Env("PLATFORM_WAVEOUT"));
}
