// The one place where the wave-output backend is chosen: PLATFORM_WAVEOUT and
// PLATFORM_WAVEOUT_FAULTS (described in Mmsystem.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/settings/PlatformSettings.h"
#include "platform/winmm/WaveDevice.h"

namespace {

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  for (;;) {
    const std::size_t end = text.find(separator);
    parts.emplace_back(text.substr(0, end));
    if (end == std::string_view::npos) return parts;
    text.remove_prefix(end + 1);
  }
}

using settings::FaultPart;

// The names must match those compared in ParseFaults below; one added only here would be accepted
// and change nothing.
constexpr settings::FaultKind kFaultKinds[] = {
    {"open", FaultPart::Required, FaultPart::None},     {"prepare", FaultPart::Required, FaultPart::Optional},
    {"write", FaultPart::Required, FaultPart::Optional}, {"stall", FaultPart::None, FaultPart::None},
    {"early", FaultPart::None, FaultPart::None},
};

// Null when the text does not parse. Of two faults with the same name, the later one in the list
// replaces the code and call of the earlier.
std::optional<VirtualFaults> ParseFaults(std::string_view text) {
  const auto list = settings::ParseFaults(text, kFaultKinds);
  if (!list) return std::nullopt;
  VirtualFaults faults;
  for (const settings::Fault& fault : *list) {
    const MMRESULT code = fault.code.value_or(MMSYSERR_NOERROR);
    // A fault that names no call strikes the first one.
    const int call = static_cast<int>(fault.call.value_or(1));
    if (fault.name == "open") faults.openError = code;
    if (fault.name == "prepare") {
      faults.prepareError = code;
      faults.prepareCall = call;
    }
    if (fault.name == "write") {
      faults.writeError = code;
      faults.writeCall = call;
    }
    if (fault.name == "stall") faults.stall = true;
    if (fault.name == "early") faults.early = true;
  }
  return faults;
}

// Reports the setting and returns the null that the caller passes on as its own result.
std::unique_ptr<WaveBackend> Refuse(const char* name, const std::string& value) {
  settings::ReportBadSetting(name, value, "a wave-output setting", "no wave-output devices");
  return nullptr;
}

}  // namespace

std::unique_ptr<WaveBackend> WaveBackendFromEnvironment() {
  const std::string choice = settings::Setting("PLATFORM_WAVEOUT");
  // Returns before the faults are read, so they have no effect on ALSA devices, not even when
  // malformed.
  if (choice.empty() || choice == "alsa") return MakeAlsaBackend();
  const std::string faultText = settings::Setting("PLATFORM_WAVEOUT_FAULTS");
  const auto faults = ParseFaults(faultText);
  if (!faults) return Refuse("PLATFORM_WAVEOUT_FAULTS", faultText);
  const std::string_view view = choice;
  // "wav:a.wav,b.wav" makes two devices, one per path; "wav:" with nothing after it is refused
  // below.
  if (view.starts_with("wav:") && view.size() > 4) return MakeVirtualBackend(Split(view.substr(4), ','), 0, *faults);
  if (view == "null") return MakeVirtualBackend({}, 1, *faults);
  if (view.starts_with("null:")) {
    // "null:3" makes three devices that keep nothing; a count that does not parse falls through to
    // the refusal.
    if (const auto count = settings::ParseSmallNumber(view.substr(5)))
      return MakeVirtualBackend({}, static_cast<int>(*count), *faults);
  }
  return Refuse("PLATFORM_WAVEOUT", choice);
}
