#pragma once
// Accessors of one paragraph record. Nothing else touches the record's union: they choose
// between the compact fields and the extension, and create the extension on first need.

#include <cstdint>

#include "editor/document/ParInfo.h"

std::int32_t GetParLength(const ParInfo* par);
// Below 65535 and without extension the length stays compact.
void SetParLength(ParInfo* par, std::int32_t n);
// Gives the paragraph a copy of its text (and the closing NUL) of its own, with the slack of a
// grown buffer.
void MakeOwnTextBuffer(ParInfo* par);
// Frees what the record points to: its own text, its extension and the extension's start
// attribute reference. The record is left empty and compact.
void FreeParContents(ParInfo* par);
void SetParExtras(ParInfo* par);

std::int32_t GetLineCount(const ParInfo* par);
LineInfo GetFirstLine(const ParInfo* par);
// Stays compact while the compact record can say the same (one width: no blanks hang at the end).
void SetFirstLine(ParInfo* par, const LineInfo& line);
// The compact reading of a first line: the whole paragraph, width as stored.
LineInfo CompactFirstLine(const ParInfo* par);

TLexmFontStyles GetStartAttrib(const ParInfo* par);
void SetStartAttrib(ParInfo* par, TLexmFontStyles style);

std::int32_t lxsGetParForegnd(const ParInfo* par);
std::int32_t lxsGetParBackgnd(const ParInfo* par);
void lxsSetParForegnd(ParInfo* par, std::int32_t color);
void lxsSetParBackgnd(ParInfo* par, std::int32_t color);

std::int32_t GetDynCount(const ParInfo* par);
void SetDynCount(ParInfo* par, std::int32_t n);
// The paragraph's attribute array, or nil without extension.
TDynInfoArray* GetDynArray(ParInfo* par);
// Takes the array over; without extension only a non-empty array creates one.
void SetParDyns(ParInfo* par, TDynInfoArray array);
DynInfoRec* GetStartDynAttrib(const ParInfo* par);
// Releases the current start attribute. A record with bit 7 is stored: as a new heap copy
// with count 1 when copy is set, else the record itself with one more reference. Nil or a
// plain record stands for the default record.
void SetStartDynAttrib(ParInfo* par, DynInfoRec* rec, bool copy);

std::int32_t ParBlockLevel(const ParInfo* par);
bool lxsGetParCollapsed(const ParInfo* par, std::int32_t level);
// The block level in force before (start) and after (end) the paragraph.
std::int32_t lxsGetParBlockStartLevel(const ParInfo* par);
std::int32_t lxsGetParBlockEndLevel(const ParInfo* par);
void SetParCollapsed(ParInfo* par, std::int32_t level, bool on);
void SetParStartBlock(ParInfo* par, std::int32_t level);
void SetParEndBlock(ParInfo* par, std::int32_t level);
bool IsParCollapsedAtOrBelow(const ParInfo* par, std::int32_t level);
