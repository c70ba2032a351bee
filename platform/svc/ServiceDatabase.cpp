#include "platform/svc/ServiceDatabase.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>

#include "platform/rtl/IniDocument.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WinError.h"
#include "platform/svc/WindowsDirectory.h"

namespace svc_detail {

namespace {

// Longest service name the system accepts.
constexpr std::size_t kMaxServiceName = 256;

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::optional<DWORD> ParseNumber(std::string_view text) {
  DWORD value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Stores one key of a record; false for an unknown key or a malformed number.
bool SetField(ServiceRecord& record, std::string_view key, std::string_view value) {
  auto number = [&](DWORD& field) {
    const auto parsed = ParseNumber(value);
    if (parsed) field = *parsed;
    return parsed.has_value();
  };
  if (key == "DisplayName") record.displayName = value;
  else if (key == "ImagePath") record.imagePath = value;
  else if (key == "Type") return number(record.type);
  else if (key == "Start") return number(record.start);
  else if (key == "ErrorControl") return number(record.errorControl);
  else if (key == "Running") {
    if (value != "0" && value != "1") return false;
    record.running = value == "1";
  } else {
    return false;
  }
  return true;
}

std::optional<std::vector<ServiceRecord>> Parse(std::string_view text) {
  std::vector<ServiceRecord> records;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = line.substr(1, line.size() - 2);
      if (!IsStorableName(name)) return std::nullopt;
      records.emplace_back();
      records.back().name = name;
      continue;
    }
    const auto equals = line.find('=');
    if (records.empty() || equals == std::string_view::npos) return std::nullopt;
    if (!SetField(records.back(), line.substr(0, equals), line.substr(equals + 1))) return std::nullopt;
  }
  return records;
}

std::string Format(const std::vector<ServiceRecord>& records) {
  std::string text;
  for (const ServiceRecord& r : records) {
    text += "[" + r.name + "]\n";
    text += "DisplayName=" + r.displayName + "\n";
    text += "Type=" + std::to_string(r.type) + "\n";
    text += "Start=" + std::to_string(r.start) + "\n";
    text += "ErrorControl=" + std::to_string(r.errorControl) + "\n";
    text += "ImagePath=" + r.imagePath + "\n";
    text += std::string("Running=") + (r.running ? "1" : "0") + "\n";
  }
  return text;
}

}  // namespace

bool IsStorableName(std::string_view name) {
  return !name.empty() && name.size() <= kMaxServiceName &&
         name.find_first_of("[]/\\=\r\n") == std::string_view::npos;
}

bool IsStorableValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

std::string ServiceDatabase::Path() { return PlatformStateFolder() + "/services.ini"; }

DWORD ServiceDatabase::Load() {
  records_.clear();
  std::ifstream in(Path(), std::ios::binary);
  if (!in) return errno == ENOENT ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return ERROR_GEN_FAILURE;
  auto parsed = Parse(text);
  if (!parsed) return ERROR_INVALID_DATA;
  records_ = std::move(*parsed);
  return ERROR_SUCCESS;
}

DWORD ServiceDatabase::Save() const {
  try {
    rtl_detail::SaveProfile(Path(), rtl_detail::IniDocument::Parse(Format(records_)));
  } catch (const Exception&) {
    return ERROR_ACCESS_DENIED;
  }
  return ERROR_SUCCESS;
}

ServiceRecord* ServiceDatabase::Find(std::string_view name) {
  const auto it = std::find_if(records_.begin(), records_.end(), [&](const auto& r) { return SameName(r.name, name); });
  return it == records_.end() ? nullptr : &*it;
}

void ServiceDatabase::Remove(std::string_view name) {
  std::erase_if(records_, [&](const auto& r) { return SameName(r.name, name); });
}

}  // namespace svc_detail
