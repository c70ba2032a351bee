#pragma once
// Dynamic attributes: records kept beside a paragraph's text, sorted by offset, each saying
// from its offset on which style, colours, cursor, context, nesting and collapse state
// apply. The attribute in force at a paragraph's start is a heap copy shared between
// paragraphs by reference counting (not atomic: the interface thread alone touches it).

#include <cstdint>
#include <vector>

// Style byte bits of a record beyond the TLexmFontStyles bits 0..5.
constexpr std::uint8_t kDynOwnsAttributes = 0x80;  // carries its own style, colours, cursor...
constexpr std::uint8_t kDynNesting = 0x40;         // with bit 7: a keyword or start/stop range

// Collapse state bits.
constexpr std::uint8_t lxdCollapsible = 0x01;
constexpr std::uint8_t lxdCollapsed = 0x02;

// The "no colour" values a colour field may hold.
constexpr std::int32_t kNoColor = -1;
constexpr std::int32_t kNoColorAlt = 0x1FFFFFFF;

constexpr int kDynKeyDepth = 16;

struct DynInfoRec {
  // In a paragraph's array: the offset in the paragraph from which the record applies.
  // In a heap copy used as a start attribute: the reference count.
  std::int32_t offset = 0;
  std::uint8_t style = 0;
  // Nesting depth 0..15 of a nesting record; -1 in a record with bit 7 marks an attribute
  // the control applied itself, which highlighting never removes or parses into.
  std::int8_t level = 0;
  std::int8_t collapseLevel = 0;
  std::uint8_t collapseState = 0;
  std::int32_t background = kNoColor;
  std::int32_t foreground = kNoColor;
  std::int32_t context = 0;
  std::int16_t cursor = 0;
  // What opened each nesting depth: a start/stop key k as k - 32768, a keyword k as k.
  std::int16_t keys[kDynKeyDepth] = {};
  std::int16_t startLength = 0;
  std::int16_t stopLength = 0;
};

using TDynInfoArray = std::vector<DynInfoRec>;

// The process-wide record that stands for "no attribute"; never counted or freed.
DynInfoRec* DefaultDynInfo();

// Nothing for nil or the default record; otherwise drops one reference and frees the
// record with the last.
void RemoveRef(DynInfoRec* rec);
// A heap copy of rec holding count references.
DynInfoRec* NewSharedDynInfo(const DynInfoRec& rec, std::int32_t count);

std::int32_t DynToLevel(const DynInfoRec& rec);
std::int32_t DynToContext(const DynInfoRec& rec);
std::int32_t DynToCollapseLevel(const DynInfoRec& rec);
