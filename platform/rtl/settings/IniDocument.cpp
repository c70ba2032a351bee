/*
 * Parses a profile into lines, looks keys up and changes them, and rebuilds the text. Parse splits
 * the text and MakeLine classifies each line as a section header, a key or neither, keeping the
 * original text and line end beside the parsed name and value, so that Text reproduces untouched
 * lines exactly. Lookups go from FindSection to FindKey over that line list, and SetValue edits or
 * inserts single lines in it. ReadProfileText does the reading for the load and query functions,
 * which differ in what they make of its status.
 */
#include "platform/rtl/settings/IniDocument.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "platform/rtl/files/LoadableFile.h"
#include "platform/rtl/settings/IniFile.h"

namespace rtl_detail {

namespace {

// Only A to Z change, whatever the locale; other bytes, such as those of UTF-8 letters, must match
// exactly in SameName.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

enum class ReadStatus { Ok, Missing, TooLarge, Failed };

ReadStatus ReadProfileText(const std::string& path, std::string& text, std::string& problem) {
  const TLoadableFile file = OpenLoadableFile(path);
  if (file.fd < 0) {
    // A file that does not exist, or a path through something that is no directory, counts as
    // Missing and not Failed, so that LoadProfileForUpdate can start an empty document.
    if (file.openError == ENOENT || file.openError == ENOTDIR) return ReadStatus::Missing;
    problem = file.problem;
    return ReadStatus::Failed;
  }
  const int fd = file.fd;
  ReadStatus status = ReadStatus::Ok;
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    problem = ErrnoText(errno);
    status = ReadStatus::Failed;
  } else if (static_cast<std::size_t>(st.st_size) > kMaxProfileBytes) {
    problem = "file too large";
    status = ReadStatus::TooLarge;
  } else {
    text.clear();
    char buffer[8192];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        problem = ErrnoText(errno);
        status = ReadStatus::Failed;
        break;
      }
      if (n == 0) break;
      // Checked again while reading, since the file may grow after fstat.
      if (text.size() + static_cast<std::size_t>(n) > kMaxProfileBytes) {
        problem = "file too large";
        status = ReadStatus::TooLarge;
        break;
      }
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  return status;
}

}  // namespace

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string UnquoteValue(std::string_view value) {
  value = TrimBlanks(value);
  // One enclosing pair of quotes goes and the blanks inside it stay. A lone quote is kept: the
  // size test stops it from counting as both ends.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return std::string(value);
}

// The refusals match what MakeLine would misread: a key "a=b" would come back as key "a", and one
// starting with ';' would not be a key at all. A value may contain '=', because only the first one
// splits the line.
std::string UnstorableReason(std::string_view section, std::string_view key, std::string_view value) {
  const auto hasLineBreak = [](std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; };
  if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
    return "a line break cannot be stored in a profile file";
  if (section.find(']') != std::string_view::npos) return "a section name cannot contain ']'";
  key = TrimBlanks(key);
  if (key.empty()) return "the key name is empty";
  if (key.find('=') != std::string_view::npos) return "a key name cannot contain '='";
  if (key.front() == ';' || key.front() == '[') return "a key name cannot begin with ';' or '['";
  return {};
}

// "[ Main ] x" becomes section "Main", and "a = b=c" becomes key "a" with value "b=c". A line
// starting with ';', one starting with '[' but lacking ']', and one with no name before '=' become
// neither section nor key.
IniDocument::Line IniDocument::MakeLine(std::string text, std::string eol) {
  Line line;
  const std::string_view trimmed = TrimBlanks(text);
  if (!trimmed.empty() && trimmed.front() == '[') {
    const auto close = trimmed.find(']');
    if (close != std::string_view::npos) {
      line.kind = Kind::Section;
      line.name = std::string(TrimBlanks(trimmed.substr(1, close - 1)));
    }
  } else if (!trimmed.empty() && trimmed.front() != ';') {
    const auto eq = trimmed.find('=');
    if (eq != std::string_view::npos && !TrimBlanks(trimmed.substr(0, eq)).empty()) {
      line.kind = Kind::Key;
      line.name = std::string(TrimBlanks(trimmed.substr(0, eq)));
      line.value = std::string(TrimBlanks(trimmed.substr(eq + 1)));
    }
  }
  line.text = std::move(text);
  line.eol = std::move(eol);
  return line;
}

IniDocument IniDocument::Parse(std::string_view text) {
  IniDocument doc;
  // Editors may put a UTF-8 byte-order mark first; left in, it would hide the first
  // section's header. It is kept for the rewrite.
  constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
  if (text.starts_with(kUtf8Bom)) {
    doc.bom_ = kUtf8Bom;
    text.remove_prefix(kUtf8Bom.size());
  }
  bool styleKnown = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // A lone CR ends a line too, as it does for the original platform's profile functions;
    // otherwise a file with CR ends would read as one line, and a value read from it could
    // carry a CR that no write accepts.
    const auto end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      doc.lines_.push_back(MakeLine(std::string(text.substr(pos)), ""));
      break;
    }
    // CR LF is taken as one line end; split in two, it would add an empty line after each line.
    std::string eol = (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? "\r\n"
                                                                                              : std::string(1, text[end]);
    if (!styleKnown) {
      doc.eol_ = eol;
      styleKnown = true;
    }
    doc.lines_.push_back(MakeLine(std::string(text.substr(pos, end - pos)), eol));
    pos = end + eol.size();
  }
  return doc;
}

std::string IniDocument::Text() const {
  std::string text = bom_;
  for (const auto& line : lines_) {
    text += line.text;
    text += line.eol;
  }
  return text;
}

std::size_t IniDocument::FindSection(std::string_view section) const {
  section = TrimBlanks(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // The first match wins, so a later section of the same name is not looked at.
    if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
  }
  return std::string::npos;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const {
  // The result is one past the section's last line, which is lines_.size() for the last section.
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
  return i;
}

std::size_t IniDocument::FindKey(std::size_t header, std::string_view key) const {
  key = TrimBlanks(key);
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) return i;
  }
  return std::string::npos;
}

bool IniDocument::HasSection(std::string_view section) const { return FindSection(section) != std::string::npos; }

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  const std::size_t header = FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  const std::size_t line = FindKey(header, key);
  if (line == std::string::npos) return std::nullopt;
  // The value is trimmed but still has its quotes; removing them is left to UnquoteValue.
  return lines_[line].value;
}

void IniDocument::InsertLine(std::size_t at, std::string text) {
  // The last line of a text may have no line end; without one, the inserted line would run on from
  // it.
  if (at > 0 && lines_[at - 1].eol.empty()) lines_[at - 1].eol = eol_;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), MakeLine(std::move(text), eol_));
}

void IniDocument::AppendSection(std::string_view section) {
  if (!lines_.empty()) InsertLine(lines_.size(), "");
  InsertLine(lines_.size(), "[" + std::string(TrimBlanks(section)) + "]");
}

// UnstorableReason is not consulted here: the names and the value must already meet its rules, or
// the line written would parse differently.
void IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  std::size_t header = FindSection(section);
  if (header == std::string::npos) {
    AppendSection(section);
    // AppendSection puts the header last, which makes this index the right one.
    header = lines_.size() - 1;
  }
  const std::size_t existing = FindKey(header, key);
  if (existing != std::string::npos) {
    Line& line = lines_[existing];
    // Keeps the name as the file spells it and the line's own end; blanks around '=' are dropped.
    line = MakeLine(line.name + "=" + std::string(value), std::move(line.eol));
    return;
  }
  std::size_t at = header + 1;
  const std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    // The new key goes after the section's last key: with the header at 0, a key at 1 and a blank
    // line at 2, at becomes 2 and the blank line still precedes the next section.
    if (lines_[i].kind == Kind::Key) at = i + 1;
  }
  InsertLine(at, std::string(TrimBlanks(key)) + "=" + std::string(value));
}

void IniDocument::AddSection(std::string_view section) {
  if (!HasSection(section)) AppendSection(section);
}

std::optional<IniDocument> LoadProfileForReading(const std::string& path) {
  std::string text, problem;
  // The caller cannot tell a missing file from one too large or unreadable by this result.
  if (ReadProfileText(path, text, problem) != ReadStatus::Ok) return std::nullopt;
  return IniDocument::Parse(text);
}

IniDocument LoadProfileForUpdate(const std::string& path) {
  std::string text, problem;
  switch (ReadProfileText(path, text, problem)) {
    case ReadStatus::Ok:
      return IniDocument::Parse(text);
    case ReadStatus::Missing:
      return IniDocument{};
    case ReadStatus::TooLarge:
    case ReadStatus::Failed:
      break;
  }
  // Throwing keeps the caller from going on with an empty document and saving it over a file that
  // could not be read.
  throw Exception("Cannot update the file \"" + path + "\": " + problem);
}

bool ProfileTooLarge(const std::string& path) {
  std::string text, problem;
  return ReadProfileText(path, text, problem) == ReadStatus::TooLarge;
}

std::string ProfileReadProblem(const std::string& path) {
  std::string text, problem;
  // A file over the size limit gives an empty string here; ProfileTooLarge reports that case.
  return ReadProfileText(path, text, problem) == ReadStatus::Failed ? problem : std::string();
}

void SaveProfile(const std::string& path, const IniDocument& document) {
  const std::string text = document.Text();
  SaveFileSafely(path, [&text](TStream& stream) {
    stream.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
  });
}

}  // namespace rtl_detail
