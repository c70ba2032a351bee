#pragma once
// The paragraph store: one ParInfo per paragraph in a block array (records never move as it
// grows), the totals the control scrolls by, the ranges changed since the last repaint and
// still waiting for formatting, and the shared buffers that loaded paragraphs point into.
// A store in use always holds at least one paragraph: the text ends with the last one,
// which has no break after it.

#include <climits>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "editor/document/DynArray2.h"
#include "editor/document/ParInfo.h"
#include "editor/document/ParText.h"
#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/objects/Streams.h"

// Raises EReadError "Text too large to load" when bytes more of 8-bit text, added to a
// store of storedChars characters, could pass its 32-bit positions (a break of one byte
// counts two characters).
void RefuseTextTooLarge(std::int64_t storedChars, std::int64_t bytes);

// The paragraph break a load found, and the one a save writes.
class TLexmNavigator;

enum TParBreakStyle : std::uint8_t { psbCRLF, psbLFCR, psbCR, psbLF };

class TParagraphsList : public TDynArray2 {
 public:
  // Bytes read into one load buffer; a paragraph that does not fit moves on to the next.
  static constexpr std::int32_t kLoadChunk = 65500;
  // A buffer whose finished part is shorter than this is copied into a tight allocation
  // when the load moves on, so that a file of short buffers wastes no memory.
  static constexpr std::int32_t kCompactBelow = 57313;

  TParagraphsList();
  ~TParagraphsList() override;

  // Every way to a record brings its block's offsets and first lines up to date first.
  ParInfo* getParPointers(std::int32_t i) const {
    auto* par = static_cast<ParInfo*>(TDynArray2::GetPointer(i));
    SettleBlockOf(i);
    return par;
  }
  void* GetPointer(std::int32_t i) const { return getParPointers(i); }
  ParInfo GetItem(std::int32_t i) const { return *getParPointers(i); }
  void SetItem(std::int32_t i, const ParInfo& par);
  std::int32_t AddPar(const ParInfo& par) { return Add(&par); }
  std::int32_t Add(const void* record);
  void SetCount(std::int32_t n);
  void SetCapacity(std::int32_t n);
  // Brings record i's offset and first line up to date, for holders of a pointer to it that
  // read them after a later edit.
  void Settle(std::int32_t i) const { SettleBlockOf(i); }

  // Appends the paragraphs read from the stream's position; the caller empties the store
  // first. NUL bytes become nulReplacement unless it is NUL, in which case the first NUL
  // ends the text. Returns false when the load stopped at a NUL before the end of the
  // data. The stream is left after the bytes taken (at the NUL when one stopped the load).
  // A text whose positions would pass the 32-bit range is refused with EReadError before
  // anything changes. The store's change and format bookkeeping is reset whatever happens.
  bool LoadFromStream(TStream& stream, char nulReplacement, bool discardTrailingBlanks, TParBreakStyle& breakFound,
                      const TNotifyEvent& progress = {}, std::uint32_t progressIntervalMs = 0);
  // Writes every paragraph followed, all but the last, by the chosen break. With
  // removeCodePairs (and StaticFormat) redundant style-code toggles are left out.
  void SaveToStream(TStream& stream, bool removeCodePairs, bool discardTrailingBlanks, TParBreakStyle breakStyle,
                    const TNotifyEvent& progress = {}, std::uint32_t progressIntervalMs = 0);

  // Replaces the text between the navigators (startNav not after stopNav) by the NUL-terminated
  // buffer (nil inserts nothing), whose CR LF, LF CR, lone CR and lone LF break paragraphs.
  // With discardTrailingBlanks the new paragraphs lose their trailing blanks; with keepStyle
  // (and StaticFormat) codes are appended that give the text after the range its old style.
  // Afterwards startNav stands at the start of the new text and stopNav after it. charDelta
  // and lineDelta are the changes of CharCount and LineCount; attribsHit tells that an
  // attribute lay inside the range. Raises Exception "Text too long", with nothing changed,
  // when a paragraph or the text would outgrow 32-bit positions.
  void InsertBuf(const char* buffer, TLexmNavigator& startNav, TLexmNavigator& stopNav, bool discardTrailingBlanks,
                 bool keepStyle, std::int32_t& charDelta, std::int32_t& lineDelta, bool& attribsHit);

  // Paragraph blocks (levels 1..31). A block of level L is a maximal run of paragraphs at
  // level L or deeper; collapsing it hides all but its first paragraph.
  // Makes first..last a block one level deeper than first's level.
  void MakeCollapsibleBlock(std::int32_t first, std::int32_t last);
  // Removes the innermost block around p, with the blocks nested in it.
  void RemoveCollapsibleBlock(std::int32_t p);
  // Returns whether a paragraph was hidden or shown.
  bool CollapseExpandBlock(std::int32_t start, std::int32_t level, bool collapse);
  // Acts on the blocks around p of the levels fromLevel..toLevel (clipped to 1..p's level).
  bool CollapseExpandPar(std::int32_t p, std::int32_t fromLevel, std::int32_t toLevel, bool collapse);
  // The display lines paragraph p shows: none when hidden, and only its first when it heads
  // a collapsed block (the paragraph after it is hidden), however many word wrap gave it.
  std::int32_t ShownLineCount(std::int32_t p) const;
  // The change of shown lines when paragraph p's display lines changed by lineDelta.
  std::int32_t ShownLineDelta(std::int32_t p, std::int32_t lineDelta) const;
  // Paragraphs first..last were shown or hidden (first keeps its state): numbers their lines
  // and those after them anew.
  void RenumberShown(std::int32_t first, std::int32_t last);

  // Widens the range to repaint. changedFrom is the first position whose text or attributes
  // change; by default the start of line lineWithin of firstPar.
  static constexpr std::int32_t kFromLineStart = -1;
  void ExtendMods(std::int32_t firstPar, std::int32_t lineWithin, std::int32_t lastPar,
                  std::int32_t changedFrom = kFromLineStart);
  void MarkUnformatted();
  // Frees every paragraph's own text and extension, every load buffer, and empties the store.
  void CleanUp();
  void UpdateOffsets(std::int32_t from, std::int32_t delta) { UpdateOffsetsLines(from, delta, 0); }
  void UpdateLines(std::int32_t from, std::int32_t delta) { UpdateOffsetsLines(from, 0, delta); }
  // Shifts the offsets and first lines of paragraphs from..Count - 1: at once in from's block,
  // and for the blocks after it as a shift each block takes on when a record of it is next
  // reached, so that an edit costs no walk over the rest of the text.
  void UpdateOffsetsLines(std::int32_t from, std::int32_t offsetDelta, std::int32_t lineDelta);

  std::int32_t LoadBufferCount() const { return static_cast<std::int32_t>(LoadBuffers.size()); }

  // Gives the paragraph the load buffer its text starts, when no other paragraph's text lies
  // there but those after it through lastReplaced, which an edit is replacing: its first
  // edit then needs no copy of a long text. False when it cannot.
  bool AdoptLoadBuffer(std::int32_t parNb, std::int32_t lastReplaced);
  // The bytes from the paragraph's text up to the next paragraph's text in the load buffer it
  // lies in, or up to that buffer's end, so that the text may grow into them; 0 when it lies in
  // none.
  std::int32_t RoomInLoadBuffer(std::int32_t parNb) const;
  // Takes out of the store's keeping the load buffer that the text of lastReplaced lies in,
  // when it holds at least capacity bytes and no paragraph's text lies there but those from
  // firstReplaced through lastReplaced, which an edit is replacing: a join may then build its
  // text where the long tail already lies. Nil when it cannot.
  char* TakeLoadBufferOf(std::int32_t firstReplaced, std::int32_t lastReplaced, std::int32_t capacity);
  // Frees the load buffer that text lay in, once an edit has given the paragraphs whose text lay
  // there buffers of their own or removed them, when no paragraph's text lies there any more:
  // only the nearest ones not owning their text, at or before lastBefore and at or after
  // firstAfter, may.
  void ReleaseLoadBuffer(const char* text, std::int32_t lastBefore, std::int32_t firstAfter);
  // The bytes of the load buffer that text lies in; empty when it lies in none.
  std::span<const char> LoadBufferAround(const char* text) const;

  std::vector<OwnedParText> LoadBuffers;
  bool StaticFormat = false;
  bool ChangePending = false;
  std::int32_t CharCount = 0;
  std::int32_t LineCount = 0;         // display lines of all paragraphs
  std::int32_t VisibleLineCount = 0;  // display lines of paragraphs not hidden
  // The range to repaint; empty when ModLastPar < ModFirstPar.
  std::int32_t ModFirstLine = 0;
  std::int32_t ModFirstPar = 0;
  std::int32_t ModLastPar = -1;
  std::int32_t VisibleLineDelta = 0;
  // The first position changed in that range (INT32_MAX: none).
  std::int32_t ModFirstPos = INT32_MAX;
  // How many characters at the end of the text that range left as they were.
  std::int32_t ModKeptTail = INT32_MAX;
  // Numbers each batch of edits (from the first change of an empty range on) and each voiding
  // of every paragraph's formatting, never 0; see FormatMarks::batch.
  std::uint32_t EditBatch = 1;
  void NextEditBatch() { EditBatch = EditBatch == UINT32_MAX ? 1 : EditBatch + 1; }
  std::int32_t ParsedUpTo = -1;  // start/stop ranges known valid up to here
  // Blocks of records whose paragraphs all hold their start/stop parse, so that the parsing
  // step passes over them whole after an edit above them; whoever takes a paragraph's
  // parse away notes it.
  bool InParsedBlock(std::int32_t p) const {
    const auto b = static_cast<std::size_t>(p / ItemsPerBlock());
    return b < parsedBlocks_.size() && parsedBlocks_[b];
  }
  // The first paragraph from p through last outside the blocks known parsed; past last (at
  // most Count()) when there is none.
  std::int32_t SkipParsedBlocks(std::int32_t p, std::int32_t last) const;
  void NoteBlockParsed(std::int32_t p);
  void NoteUnparsed(std::int32_t p);
  // The paragraphs whose display lines must be recomputed; empty when Last < First.
  std::int32_t FirstUnformatted = 0;
  std::int32_t LastUnformatted = -1;
  // No change of the current batch but replacements that moved the display lines with the
  // text (see EditedLines.h): formatting after it may re-break only near the change.
  bool LinesPatched = false;

 private:
  friend class ParagraphLoader;
  friend class ParagraphReplacer;
  friend class BlockWalker;
  ParInfo* Rec(std::int32_t i) const {
    SettleBlockOf(i);
    return reinterpret_cast<ParInfo*>(RecordAt(i));
  }
  // Records move from block to block: their blocks are settled first.
  void MoveRecords(std::int32_t to, std::int32_t from, std::int32_t n);
  void SettleBlockOf(std::int32_t i) const {
    const auto b = static_cast<std::size_t>(i / ItemsPerBlock());
    if (b < shifts_.size() && (shifts_[b].offset != 0 || shifts_[b].line != 0)) SettleBlock(b);
  }
  void SettleBlock(std::size_t b) const;
  void SettleBlocks(std::int32_t from, std::int32_t to) const;
  bool ShowsAllItsLines(std::int32_t p) const;
  void ResetAfterLoad();
  std::vector<OwnedParText>::iterator LoadBufferHolding(const char* text);
  // Whether the text of a paragraph at or before lastBefore, or at or after firstAfter, lies in
  // the buffer.
  bool TextWithinAround(const OwnedParText& buffer, std::int32_t lastBefore, std::int32_t firstAfter) const;

  // What the records of a block still lack of their offsets and first lines.
  struct BlockShift {
    std::int32_t offset = 0;
    std::int32_t line = 0;
  };
  mutable std::vector<BlockShift> shifts_;
  std::vector<bool> parsedBlocks_;
};
