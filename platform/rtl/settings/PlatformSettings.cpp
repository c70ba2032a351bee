/*
 * Turns environment settings into checked values and reports malformed ones. ParseFaults cuts its
 * text at commas and hands each piece to ParseFault, which strips the call number, then the code,
 * and looks up what remains in the caller's table; the first bad entry rejects the whole list.
 * ReportBadSetting shares one set of past complaints across threads, under a lock.
 */
#include "platform/rtl/settings/PlatformSettings.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace settings {

namespace {

// The largest number is then 999999, so the sum in ParseSmallNumber cannot overflow a DWORD.
constexpr std::size_t kMaxDigits = 6;

bool PartFits(FaultPart part, bool given) {
  if (part == FaultPart::None) return !given;
  return given || part == FaultPart::Optional;
}

// One "name[=code][@n]" entry against the table.
std::optional<Fault> ParseFault(std::string_view entry, std::span<const FaultKind> kinds) {
  Fault fault;
  // The call number is cut off before the code: "name=5@2" gives call 2, then code 5, then "name".
  // In the reverse order, "name@2=5", the call text would be "2=5" and the entry fails.
  const std::size_t at = entry.find('@');
  if (at != std::string_view::npos) {
    fault.call = ParseSmallNumber(entry.substr(at + 1));
    if (!fault.call || *fault.call == 0) return std::nullopt;
    entry = entry.substr(0, at);
  }
  const std::size_t equals = entry.find('=');
  if (equals != std::string_view::npos) {
    fault.code = ParseSmallNumber(entry.substr(equals + 1));
    if (!fault.code || *fault.code == 0) return std::nullopt;
    entry = entry.substr(0, equals);
  }
  for (const FaultKind& kind : kinds) {
    if (kind.name != entry) continue;
    if (!PartFits(kind.code, fault.code.has_value()) || !PartFits(kind.call, fault.call.has_value()))
      return std::nullopt;
    // Taken from the table, not the entry, so the fault does not depend on the lifetime of the
    // parsed text.
    fault.name = kind.name;
    return fault;
  }
  return std::nullopt;
}

}  // namespace

std::string Setting(const char* name) {
  const char* value = name != nullptr ? std::getenv(name) : nullptr;
  return value != nullptr ? value : "";
}

void ReportBadSetting(const char* name, std::string_view value, std::string_view what, std::string_view consequence) {
  // Never destroyed: a thread may still report while the process exits.
  static auto* lock = new std::mutex;
  static auto* told = new std::set<std::pair<std::string, std::string>>;
  std::lock_guard guard(*lock);
  if (!told->emplace(name, value).second) return;
  // The views need not end in a null character, so their lengths are passed as precisions.
  std::fprintf(stderr, "%s=\"%.*s\" is not %.*s; %.*s\n", name, static_cast<int>(value.size()), value.data(),
               static_cast<int>(what.size()), what.data(), static_cast<int>(consequence.size()), consequence.data());
}

std::optional<DWORD> ParseSmallNumber(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits) return std::nullopt;
  DWORD value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<DWORD>(c - '0');
  }
  return value;
}

std::optional<std::vector<Fault>> ParseFaults(std::string_view text, std::span<const FaultKind> kinds) {
  std::vector<Fault> faults;
  if (text.empty()) return faults;
  for (;;) {
    const std::size_t comma = text.find(',');
    const auto fault = ParseFault(text.substr(0, comma), kinds);
    if (!fault) return std::nullopt;
    faults.push_back(*fault);
    if (comma == std::string_view::npos) return faults;
    // After a trailing comma an empty entry remains, and it is still checked against the table.
    text.remove_prefix(comma + 1);
  }
}

}  // namespace settings
