/*
 * Reads parse the whole file anew on each call, so they give what is on disk at that moment and
 * keep no document between calls. A write through TIniFile builds a TMemIniFile, makes one change
 * and saves it, so both classes share the same checks. TMemIniFile loads its document once, when
 * constructed, and touches the disk again only in UpdateFile; changes not followed by that call
 * are lost.
 */
#include "platform/rtl/settings/IniFile.h"

#include <algorithm>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/settings/IniDocument.h"


TIniFile::TIniFile(const std::string& fileName) : fileName_(NativePath(fileName)) {}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident, const std::string& def) const {
  const auto doc = rtl_detail::LoadProfileForReading(fileName_);
  if (!doc) return def;
  // Only a missing section or key falls back to def here; a value that was found is returned even
  // when unquoting leaves it empty.
  const auto value = doc->Value(section, ident);
  return value ? rtl_detail::UnquoteValue(*value) : def;
}

bool TIniFile::SectionExists(const std::string& section) const {
  const auto doc = rtl_detail::LoadProfileForReading(fileName_);
  return doc && doc->HasSection(section);
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  const auto doc = rtl_detail::LoadProfileForReading(fileName_);
  return doc && doc->Value(section, ident).has_value();
}

bool TIniFile::TooLarge() const { return rtl_detail::ProfileTooLarge(fileName_); }

std::string TIniFile::ReadProblem() const { return rtl_detail::ProfileReadProblem(fileName_); }

namespace {

// A single write is a batch of one, so that the rules live in one place.
template <class Write>
void WriteThrough(const std::string& fileName, Write write) {
  TMemIniFile file(fileName);
  write(file);
  // Not reached when the write throws, so a refused name or value leaves the file untouched.
  file.UpdateFile();
}

}  // namespace

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  WriteThrough(fileName_, [&](TMemIniFile& file) { file.WriteString(section, ident, value); });
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteThrough(fileName_, [&](TMemIniFile& file) { file.WriteInteger(section, ident, value); });
}

void TIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteThrough(fileName_, [&](TMemIniFile& file) { file.WriteFloat(section, ident, value); });
}

// The document is loaded from fileName_, so that member must stay declared before doc_.
TMemIniFile::TMemIniFile(const std::string& fileName)
    : fileName_(NativePath(fileName)),
      doc_(std::make_unique<rtl_detail::IniDocument>(rtl_detail::LoadProfileForUpdate(fileName_))) {}

// Defined here because deleting doc_ needs the complete IniDocument, which the header only
// declares.
TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  // SetValue leaves this check to its caller, so it has to come first.
  const std::string reason = rtl_detail::UnstorableReason(section, ident, value);
  if (!reason.empty()) {
    throw Exception("Cannot write [" + section + "] " + ident + " to \"" + fileName_ + "\": " + reason);
  }
  doc_->SetValue(section, ident, value);
}

void TMemIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TMemIniFile::WriteFloat(const std::string& section, const std::string& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

void TMemIniFile::UpdateFile() { rtl_detail::SaveProfile(fileName_, *doc_); }

std::string NativePath(const std::string& path) {
  std::string native = path;
  std::replace(native.begin(), native.end(), '\\', '/');
  return native;
}
