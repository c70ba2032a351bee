#pragma once
// Profile (INI) files with the semantics of the original platform's profile functions:
// section and key names compare case-insensitively; a value read loses surrounding blanks
// and then one pair of enclosing double quotes; the file is created only by the first
// write; a write replaces the key's line in place and keeps every other line and comment.
// Every write goes to disk at once, through a temporary file renamed over the original,
// so that a failed write never leaves a half-written file behind.
//
// Names and values are byte strings (Windows-1251); a file name may use '\' separators.

#include <cstddef>
#include <memory>
#include <string>

namespace rtl_detail {
class IniDocument;
}

// The largest profile file that is read; a larger one is not ours, reads as a missing file
// would and refuses writes. Every read parses the whole file, and a parsed line costs over a
// hundred bytes, so a file of short lines weighs many times its size: the cap keeps one read
// to a fraction of a second and some hundred megabytes at worst.
inline constexpr std::size_t kMaxProfileBytes = 1u << 20;

class TIniFile {
 public:
  explicit TIniFile(const std::string& fileName);

  const std::string& FileName() const { return fileName_; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& def) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  // The file exists but is larger than kMaxProfileBytes: every read gives its default as for
  // a missing file, and only this tells the two apart.
  bool TooLarge() const;
  // Why the file exists but cannot be read for another reason ("Permission denied", "Is a
  // directory"); empty when it is missing or can be read. Reads then give their defaults too.
  std::string ReadProblem() const;

  // Raise Exception when the file cannot be written.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteFloat(const std::string& section, const std::string& ident, double value);  // FloatToStr form

 private:
  std::string fileName_;  // native path
};

// Writes gathered in memory from the file as it was at construction, and put into the file
// by UpdateFile in one replacement: a save that fails part-way leaves the file as it was.
// The writes follow TIniFile's rules; the names and value of each are checked as it is made.
class TMemIniFile {
 public:
  // Raises Exception when the file exists but cannot be read.
  explicit TMemIniFile(const std::string& fileName);
  ~TMemIniFile();
  TMemIniFile(const TMemIniFile&) = delete;
  TMemIniFile& operator=(const TMemIniFile&) = delete;

  // Raise Exception for names or a value a profile file cannot hold.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteFloat(const std::string& section, const std::string& ident, double value);  // FloatToStr form

  // Raises Exception when the file cannot be written, leaving it as it was.
  void UpdateFile();

 private:
  std::string fileName_;  // native path
  std::unique_ptr<rtl_detail::IniDocument> doc_;
};

// A path of the original platform (".\TOLVANE.INI") as a native path ("./TOLVANE.INI").
std::string NativePath(const std::string& path);
