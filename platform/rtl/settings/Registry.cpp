/*
 * Maps registry calls onto sections and keys of a profile file. OpenKey settles the section and
 * the store's path, creating the section if allowed, and the object remembers only these names, no
 * data. Each later read goes through RawValue and each write through StoreValue, which load the
 * file again. RootKey has to be set before OpenKey, since reads and writes do not look at it.
 */
#include "platform/rtl/settings/Registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/rtl/files/UserFolders.h"
#include "platform/rtl/settings/IniDocument.h"
#include "platform/rtl/settings/PlatformSettings.h"

namespace {

constexpr std::string_view kDwordPrefix = "dword:";

// "\SOFTWARE\Vendor\" and "SOFTWARE\Vendor" name the same key.
std::string SectionOfKey(const std::string& key) {
  const auto first = key.find_first_not_of('\\');
  // An empty key, or one made of backslashes alone, gives an empty section, which OpenKey refuses.
  if (first == std::string::npos) return {};
  const auto last = key.find_last_not_of('\\');
  // For "\A\B\" first is 1 and last is 3, so three characters are kept: "A\B".
  return key.substr(first, last - first + 1);
}

// The prefix alone tells the type. It is tested on the raw value, before unquoting, so a string
// "dword:1" stored by WriteString begins with a quote and is not mistaken for a number.
bool IsDword(std::string_view raw) {
  if (raw.size() < kDwordPrefix.size()) return false;
  for (std::size_t i = 0; i < kDwordPrefix.size(); ++i) {
    char c = raw[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kDwordPrefix[i]) return false;
  }
  return true;
}

// Call only after IsDword has accepted the value, as substr throws on a text shorter than the
// prefix. Eight hexadecimal digits exactly fill 32 bits, so the sum cannot overflow; "2a" gives 2
// * 16 + 10 = 42.
std::optional<std::uint32_t> ParseDword(std::string_view raw) {
  const std::string_view digits = raw.substr(kDwordPrefix.size());
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int digit = 0;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else return std::nullopt;
    value = value * 16u + static_cast<std::uint32_t>(digit);
  }
  return value;
}

}  // namespace

std::string RegistryStorePath() {
  if (std::string path = settings::Setting("PLATFORM_REGISTRY"); !path.empty()) return path;
  return UserFolder(nullptr, "XDG_CONFIG_HOME", ".config") + "/registry.ini";
}

TRegistry::TRegistry() = default;
TRegistry::~TRegistry() = default;

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  // Closing first means that a failed open leaves no key open, rather than the previous one.
  CloseKey();
  if (RootKey != HKEY_LOCAL_MACHINE) return false;
  const std::string section = SectionOfKey(key);
  // The key name and value passed here are plain ones, so that the check turns on the section.
  if (section.empty() || !rtl_detail::UnstorableReason(section, "name", "").empty()) return false;
  const std::string path = RegistryStorePath();
  const auto doc = rtl_detail::LoadProfileForReading(path);
  // An unreadable store looks like a missing one at this point; with canCreate,
  // LoadProfileForUpdate below tells them apart by raising, which ends in false.
  if (!doc || !doc->HasSection(section)) {
    if (!canCreate) return false;
    try {
      const std::filesystem::path folder = std::filesystem::path(path).parent_path();
      std::error_code ignored;  // a folder that cannot be made shows up as a failed save
      if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
      rtl_detail::IniDocument updated = rtl_detail::LoadProfileForUpdate(path);
      updated.AddSection(section);
      rtl_detail::SaveProfile(path, updated);
    } catch (const Exception&) {
      return false;
    }
  }
  // Set only once the section is known to exist. Keeping the path ties the open key to this store
  // even if PLATFORM_REGISTRY changes later.
  currentKey_ = section;
  storePath_ = path;
  open_ = true;
  return true;
}

void TRegistry::CloseKey() {
  currentKey_.clear();
  storePath_.clear();
  open_ = false;
}

namespace {

// A closed key, an unavailable store and a missing value all give nothing; ReadString turns that
// into an empty string and ReadInteger into an exception.
std::optional<std::string> RawValue(bool open, const std::string& path, const std::string& key,
                                    const std::string& name) {
  if (!open) return std::nullopt;
  const auto doc = rtl_detail::LoadProfileForReading(path);
  if (!doc) return std::nullopt;
  return doc->Value(key, name);
}

void StoreValue(bool open, const std::string& path, const std::string& key, const std::string& name,
                const std::string& stored) {
  if (!open) throw ERegistryException("Cannot write the registry value \"" + name + "\": no key is open");
  const std::string reason = rtl_detail::UnstorableReason(key, name, stored);
  if (!reason.empty()) throw ERegistryException("Cannot write the registry value \"" + name + "\": " + reason);
  try {
    rtl_detail::IniDocument doc = rtl_detail::LoadProfileForUpdate(path);
    doc.SetValue(key, name, stored);
    rtl_detail::SaveProfile(path, doc);
  } catch (const Exception& e) {
    // Raised again as ERegistryException, so that callers need to handle only one type for a
    // failed write.
    throw ERegistryException(e.Message());
  }
}

}  // namespace

bool TRegistry::ValueExists(const std::string& name) const {
  return RawValue(open_, storePath_, currentKey_, name).has_value();
}

std::string TRegistry::ReadString(const std::string& name) const {
  const auto raw = RawValue(open_, storePath_, currentKey_, name);
  if (!raw) return {};
  if (IsDword(*raw)) throw ERegistryException("The registry value \"" + name + "\" is not a string");
  return rtl_detail::UnquoteValue(*raw);
}

int TRegistry::ReadInteger(const std::string& name) const {
  const auto raw = RawValue(open_, storePath_, currentKey_, name);
  if (!raw) throw ERegistryException("The registry value \"" + name + "\" does not exist");
  if (!IsDword(*raw)) throw ERegistryException("The registry value \"" + name + "\" is not a DWORD");
  const auto value = ParseDword(*raw);
  if (!value) throw ERegistryException("The registry value \"" + name + "\" is a malformed DWORD");
  // Values from 80000000 up become negative, so "ffffffff" reads as -1 and undoes what
  // WriteInteger stores for it.
  return static_cast<int>(*value);
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The added quotes keep blanks at either end from being trimmed, and ReadString removes just
  // this one pair.
  StoreValue(open_, storePath_, currentKey_, name, "\"" + value + "\"");
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  // Holds the eight digits and the terminator with room to spare.
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
  StoreValue(open_, storePath_, currentKey_, name, std::string(kDwordPrefix) + text);
}
