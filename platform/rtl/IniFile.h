#pragma once
// Profile (INI) files with the semantics of the original platform's profile functions:
// section and key names compare case-insensitively; a value read loses surrounding blanks
// and then one pair of enclosing double quotes; the file is created only by the first
// write; a write replaces the key's line in place and keeps every other line and comment.
// Every write goes to disk at once, through a temporary file renamed over the original,
// so that a failed write never leaves a half-written file behind.
//
// Names and values are byte strings (Windows-1251); a file name may use '\' separators.

#include <string>

class TIniFile {
 public:
  explicit TIniFile(const std::string& fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;

  // Raise Exception when the file cannot be written.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteFloat(const std::string& section, const std::string& ident, double value);  // FloatToStr form

 private:
  std::string fileName_;  // native path
};

// A path of the original platform (".\TOLVANE.INI") as a native path ("./TOLVANE.INI").
std::string NativePath(const std::string& path);
