/*
 * Builds and takes apart the strings that a file dialog works with. RKBuildStrFilter walks the
 * format registry and merges the caller's extra entries into one filter. The lookups split such a
 * filter into fields again, where a description and its pattern list make one entry, and count
 * entries from 1. The remaining functions derive an extension from a pattern, swap it into a name,
 * split the dialog's name buffer and trim folders. They keep no state between calls.
 */
#include "imaging/dialogs/file/DialogFilter.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "imaging/io/formats/FileFormats.h"

namespace {

std::string Lower(std::string text) {
  // The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::vector<std::string> Fields(const AnsiString& Filter) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : Filter) {
    if (c == '|' || c == '\0') {
      fields.push_back(field);
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  // A last field without a separator still counts, while an empty one is dropped: "A|*.a" and
  // "A|*.a|" both give two fields.
  if (!field.empty()) fields.push_back(field);
  return fields;
}

}  // namespace

AnsiString RKBuildStrFilter(bool SaveDialog, const AnsiString& ExtraFilter) {
  RKUpdateGIFStatus();
  std::string all = "All graphics|";
  std::string entries;
  bool first = true;
  for (const auto& format : rkgFileFormats()) {
    if (SaveDialog ? !format->WriteFunction : !format->ReadFunction) continue;
    const std::int32_t count = RKFileFormatGetExtCount(format->FileType);
    std::string patterns;
    std::string names;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::string ext = RKFileFormatGetExt(format->FileType, i);
      patterns += (i ? ";*." : "*.") + Lower(ext);
      names += (i ? ";" : "") + Upper(ext);
    }
    // The patterns of the all-formats entry are joined by ";" with none trailing.
    all += (first ? "" : ";") + patterns;
    first = false;
    entries += "|" + format->FullName + " (" + names + ")|" + patterns;
  }
  all += ";*.avi";
  entries += "|Video for Windows (AVI)|*.avi";

  std::string described;
  std::string patterns;
  std::string field;
  bool inDescription = true;
  // Ends one pattern list: the trimmed text goes back into its own entry and, unless empty, also
  // joins the patterns for the all-formats entry.
  auto endPattern = [&] {
    const std::string pattern = Trim(field);
    described += pattern;
    if (!pattern.empty()) patterns += (patterns.empty() ? "" : ";") + pattern;
    field.clear();
  };
  // Descriptions are copied through, pattern lists are collected and trimmed. " X|*.x |Y|*.y"
  // leaves "X|*.x|Y|*.y" in described and "*.x;*.y" in patterns.
  for (const char c : ExtraFilter) {
    if (inDescription) {
      described += c;
      inDescription = c != '|';
    } else if (c == '|') {
      endPattern();
      described += '|';
      inDescription = true;
    } else {
      field.push_back(c);
    }
  }
  // The last pattern list usually has no "|" after it to end it, so it is ended here.
  if (!inDescription) endPattern();
  described = Trim(described);
  if (!described.empty()) entries += "|" + described;
  if (!patterns.empty()) all += ";" + patterns;

  // Each entry starts with "|", so the first character is dropped. The string cannot be empty,
  // since the AVI entry is always added.
  if (SaveDialog) return entries.substr(1);
  return all + entries;
}

std::int32_t RKFilterCount(const AnsiString& Filter) { return static_cast<std::int32_t>(Fields(Filter).size() / 2); }

std::int32_t RKFilterIndexInRange(const AnsiString& Filter, std::int32_t Index) {
  return Index >= 1 && Index <= RKFilterCount(Filter) ? Index : 1;
}

AnsiString RKFilterPattern(const AnsiString& Filter, std::int32_t Index) {
  const std::vector<std::string> fields = Fields(Filter);
  if (fields.size() < 2) return {};
  // Entry n has its description at field 2n - 2 and its patterns at 2n - 1, so entry 2 reads field
  // 3. The size check above makes field 1 exist for the fallback index 1.
  return fields[static_cast<std::size_t>(RKFilterIndexInRange(Filter, Index)) * 2 - 1];
}

AnsiString RKDefaultExtOfPattern(const AnsiString& Patterns) {
  if (Patterns.empty()) return {};
  const std::string rest = Patterns.substr(1);
  std::string extension = rest.substr(0, rest.find(';'));
  // A wildcard would end up in the name as it stands.
  if (extension.find_first_of("*?") != std::string::npos) return {};
  return extension;
}

AnsiString RKReplaceExtension(const AnsiString& FileName, const AnsiString& Extension) {
  const std::size_t slash = FileName.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  if (start >= FileName.size() || Extension.empty()) return FileName;
  const std::size_t dot = FileName.rfind('.');
  // A dot before the file part belongs to a folder: "/a.b/c" with ".jpg" becomes "/a.b/c.jpg".
  const std::size_t end = dot != std::string::npos && dot >= start ? dot : FileName.size();
  return FileName.substr(0, end) + Extension;
}

void RKParseChosenNames(const char* Buffer, std::size_t Length, bool Multiple, char Separator, TStringList& Files) {
  std::vector<std::string> tokens;
  std::size_t at = 0;
  // An empty token (two separators in a row) ends the list.
  while (at < Length && Buffer[at] != '\0' && !(Multiple && Buffer[at] == Separator)) {
    std::size_t end = at;
    while (end < Length && Buffer[end] != '\0' && Buffer[end] != Separator) ++end;
    tokens.emplace_back(Buffer + at, end - at);
    // With NUL as the separator, one NUL only parts two names and the loop goes on. With another
    // separator, a NUL ends the list.
    if (!Multiple || end >= Length || (Buffer[end] == '\0' && Separator != '\0')) break;
    at = end + 1;
  }
  if (tokens.empty()) return;
  if (!Multiple || tokens.size() == 1) {
    Files.Add(tokens.front());
    return;
  }
  std::string folder = tokens.front();
  if (folder.empty() || folder.back() != '/') folder += '/';
  for (std::size_t i = 1; i < tokens.size(); ++i) {
    // front() needs no check, because the loop above stores no empty token when Multiple is set.
    // "/pics", "a.jpg", "/b/c.jpg" gives "/pics/a.jpg" and "/b/c.jpg".
    Files.Add(tokens[i].front() == '/' ? tokens[i] : folder + tokens[i]);
  }
}

AnsiString RKTrimFolder(const AnsiString& Folder) {
  // The size test keeps "/" and the colon test keeps a drive root such as "C:/".
  if (Folder.size() > 1 && Folder.back() == '/' && Folder[Folder.size() - 2] != ':') return Folder.substr(0, Folder.size() - 1);
  return Folder;
}
