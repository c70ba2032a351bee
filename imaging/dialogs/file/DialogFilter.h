#pragma once
// The texts of the file dialogs: the filter built from the format registry, the pattern
// list of one filter entry, the default extension taken from it, the chosen names read back
// from the dialog's buffer, and the initial folder's trailing separator.

#include <cstdint>
#include <string>

#include "platform/rtl/objects/StringList.h"
#include "platform/rtl/text/CodePage.h"

// Descriptions and pattern lists alternately, separated by "|". An open dialog's filter
// starts with "All graphics" holding every pattern; a save dialog's lists only the formats
// that can be written, an open dialog's only those that can be read. ExtraFilter, in the
// same syntax, is appended.
AnsiString RKBuildStrFilter(bool SaveDialog, const AnsiString& ExtraFilter);

// The pattern list of entry Index (from 1) of a filter whose fields are separated by "|" or
// NUL; an index outside the entries counts as 1. Empty for an empty filter.
AnsiString RKFilterPattern(const AnsiString& Filter, std::int32_t Index);
// The number of entries of such a filter.
std::int32_t RKFilterCount(const AnsiString& Filter);
// Index when it names an entry of the filter, else 1.
std::int32_t RKFilterIndexInRange(const AnsiString& Filter, std::int32_t Index);
// "*.jpg;*.jpeg" gives ".jpg": without its first character, up to the first ";". A pattern
// with a wildcard in its extension ("*.*", "*.jp?") names no extension: empty.
AnsiString RKDefaultExtOfPattern(const AnsiString& Patterns);
// FileName with its last extension (if any) replaced by Extension; unchanged when its file
// part (after the last "/") is empty or Extension is.
AnsiString RKReplaceExtension(const AnsiString& FileName, const AnsiString& Extension);

// Reads the names a confirmed dialog left in Buffer into Files. Multiple: the folder, then
// the names, each ended by Separator (a single token is the chosen file itself); names that
// are already absolute are not prefixed with the folder.
void RKParseChosenNames(const char* Buffer, std::size_t Length, bool Multiple, char Separator, TStringList& Files);

// A folder without its trailing separator, except the root.
AnsiString RKTrimFolder(const AnsiString& Folder);
