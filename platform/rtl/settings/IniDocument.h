#pragma once
// Internal to the platform layer: the text of a profile (INI) file as TIniFile and TRegistry
// see it, and its safe replacement on disk. Lines that are not touched by an update keep
// their bytes and line ends exactly, so hand-written comments and layout survive.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rtl_detail {

class IniDocument {
 public:
  static IniDocument Parse(std::string_view text);
  std::string Text() const;

  // Names compare ASCII case-insensitively and without surrounding blanks and tabs.
  bool HasSection(std::string_view section) const;
  // The value of the section's first key of that name, without surrounding blanks and tabs.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;
  // Replaces the line of the section's first such key by "key=value" (the key keeps the
  // spelling it has in the text), or adds the key after the section's last key, or adds the
  // section at the end. The caller makes sure the names and value are storable.
  void SetValue(std::string_view section, std::string_view key, std::string_view value);
  // Adds an empty section at the end unless it exists.
  void AddSection(std::string_view section);

 private:
  enum class Kind { Section, Key, Other };
  struct Line {
    std::string text;  // without the line end
    std::string eol;   // "\r\n", "\n", "\r", or "" for a last line without one
    Kind kind = Kind::Other;
    std::string name;   // section or key name, trimmed
    std::string value;  // key value, trimmed
  };

  static Line MakeLine(std::string text, std::string eol);
  std::size_t FindSection(std::string_view section) const;  // index of the header, or npos
  std::size_t SectionEnd(std::size_t header) const;
  std::size_t FindKey(std::size_t header, std::string_view key) const;
  void InsertLine(std::size_t at, std::string text);
  void AppendSection(std::string_view section);

  std::string bom_;  // a UTF-8 byte-order mark the text began with, or nothing
  std::vector<Line> lines_;
  std::string eol_ = "\r\n";  // the file's own style; files shared with the original platform use CRLF
};

std::string_view TrimBlanks(std::string_view text);
// A value as read: one pair of enclosing double quotes removed (after trimming).
std::string UnquoteValue(std::string_view value);
// Why the names and value cannot be written to a profile file without breaking its lines
// or being read back differently; empty when they can.
std::string UnstorableReason(std::string_view section, std::string_view key, std::string_view value);

// The document of an existing file; nothing when it is missing, cannot be read or is larger
// than kMaxProfileBytes, so that readers fall back to their defaults.
std::optional<IniDocument> LoadProfileForReading(const std::string& path);
// The file exists and is larger than kMaxProfileBytes.
bool ProfileTooLarge(const std::string& path);
// Why the file exists but cannot be read; empty when it is missing, too large or readable.
std::string ProfileReadProblem(const std::string& path);
// The document to update: empty when the file is missing. Raises Exception when the file
// exists but cannot be read, rather than let a write replace content it never saw.
IniDocument LoadProfileForUpdate(const std::string& path);
// Replaces the file through a temporary file in its folder renamed over it. Raises Exception
// on failure, leaving the old file as it was and no temporary file behind.
void SaveProfile(const std::string& path, const IniDocument& document);

}  // namespace rtl_detail
