/*
 * Reads and writes single values of a profile file without keeping its contents in memory. Each
 * read loads the document again from fileName_, and each write loads it, changes one value and
 * saves the whole. Numbers are turned into text first and go through WriteString, so its check
 * covers them too.
 */
#include "platform/rtl/IniFile.h"

#include <algorithm>

#include "platform/rtl/IniDocument.h"
#include "platform/rtl/SysUtils.h"

using namespace rtl_detail;

TIniFile::TIniFile(const std::string& fileName) : fileName_(NativePath(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) const {
  const auto doc = LoadProfileForReading(fileName_);
  if (!doc) return def;
  const auto value = doc->Value(section, ident);
  // The default stands in only for a document or key that was not found; a key that is there gives
  // its own text, even if empty.
  return value ? UnquoteValue(*value) : def;
}

bool TIniFile::SectionExists(const std::string& section) const {
  const auto doc = LoadProfileForReading(fileName_);
  return doc && doc->HasSection(section);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  const auto doc = LoadProfileForReading(fileName_);
  return doc && doc->Value(section, ident).has_value();
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  // Checked before the file is loaded, so a refused name or value leaves the disk untouched.
  const std::string reason = UnstorableReason(section, ident, value);
  if (!reason.empty()) {
    throw Exception("Cannot write [" + section + "] " + ident + " to \"" + fileName_ + "\": " + reason);
  }
  IniDocument doc = LoadProfileForUpdate(fileName_);
  doc.SetValue(section, ident, value);
  SaveProfile(fileName_, doc);
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

std::string NativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}
