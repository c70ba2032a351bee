#pragma once
// Reading and editing one paragraph's attribute records by offset, for the highlighting
// passes that walk a paragraph and rewrite its records in place.

#include <cstdint>

#include "editor/document/DynInfo.h"
#include "editor/document/Navigator.h"
#include "editor/document/ParInfo.h"

// Records that stand at or before offset (inclusive: a record at offset is passed).
std::int32_t RecordsThrough(ParInfo* par, std::int32_t offset);
// Records that stand before offset.
std::int32_t RecordsBefore(ParInfo* par, std::int32_t offset);
std::int32_t RecordCount(ParInfo* par);
DynInfoRec& RecordAt(ParInfo* par, std::int32_t index);
// The attribute in force once passed records are behind: the last of them, else the
// paragraph's start attribute.
const DynInfoRec& AttributeAfter(ParInfo* par, std::int32_t passed);
void InsertRecord(ParInfo* par, std::int32_t index, const DynInfoRec& rec);
void EraseRecords(ParInfo* par, std::int32_t from, std::int32_t to);

// The deepest nesting level: a range or keyword met there opens no further level.
constexpr std::int32_t kMaxNestingLevel = 15;

bool IsNestingRecord(const DynInfoRec& rec);
// An attribute the control applied itself: highlighting never removes or parses into it.
bool IsUserAttribute(const DynInfoRec& rec);
// Whether an end state reached by parsing is the one that stood there before.
bool SameParseState(const DynInfoRec& a, const DynInfoRec& b);

// Puts a navigator at an offset of a known paragraph without searching the store for it.
void PlaceAt(TLexmNavigator& nav, std::int32_t parNb, std::int32_t offset);

// Gives next, as its start attribute, the attribute in force at the end of par.
void CarryAttributeTo(ParInfo* par, ParInfo* next);
