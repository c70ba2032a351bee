// Loading 8-bit text into the paragraph store. The bytes are read into large shared buffers
// and paragraphs point into them: a load makes no allocation per paragraph. Breaks (CR LF,
// LF CR, CR or LF, mixed freely) are overwritten by the NUL that ends each paragraph.

#include <algorithm>
#include <climits>
#include <cstring>

#include "editor/document/ParAccessors.h"
#include "editor/document/ParText.h"
#include "editor/document/ParagraphsList.h"
#include "editor/document/StyleCodes.h"
#include "platform/rtl/time/Clock.h"

class ParagraphLoader {
 public:
  ParagraphLoader(TParagraphsList& store, TStream& stream, std::int64_t remaining, char nulReplacement,
                  bool discardTrailingBlanks, TParBreakStyle& breakFound, const TNotifyEvent& progress,
                  std::uint32_t intervalMs)
      : store_(store),
        stream_(stream),
        remaining_(remaining),
        nulReplacement_(nulReplacement),
        discard_(discardTrailingBlanks),
        breakFound_(breakFound),
        progress_(progress),
        intervalMs_(intervalMs) {}

  // Returns false when a NUL stopped the walk before the end of the data.
  bool Run() {
    if (progress_) deadline_ = GetTickCount() + intervalMs_;
    FirstBuffer();
    bool stoppedAtNul = false;
    for (;;) {
      if (pos_ == filled_) {
        if (consumed_ == remaining_) break;
        MoveToNextBuffer();
      }
      const auto c = static_cast<unsigned char>(buffer_[pos_]);
      if (c == 0) {
        stoppedAtNul = true;
        break;
      }
      if (c == '\r' || c == '\n') {
        Break(c);
      } else {
        if (store_.StaticFormat) style_ = XORStyleCode(style_, c);
        prevBreak_ = 0;
      }
      ++pos_;
      ++consumed_;
    }
    EndParagraph(pos_);
    return !stoppedAtNul;
  }

  std::int64_t Consumed() const { return consumed_; }

 private:
  void Break(unsigned char c) {
    const unsigned char other = c == '\r' ? '\n' : '\r';
    if (pos_ == paragraphStart_ && prevBreak_ == other) {
      buffer_[pos_] = 0;
      paragraphStart_ = pos_ + 1;
      prevBreak_ = 0;
      breakFound_ = c == '\n' ? psbCRLF : psbLFCR;
      return;
    }
    breakFound_ = c == '\n' ? psbLF : psbCR;
    prevBreak_ = c;
    EndParagraph(pos_);
    store_.CharCount += 2;
    paragraphStart_ = pos_ + 1;
    ReportProgress();
  }

  // Adds the paragraph [paragraphStart, end) of the current buffer.
  void EndParagraph(std::int32_t end) {
    std::int32_t length = end - paragraphStart_;
    char* text = buffer_ + paragraphStart_;
    if (discard_) {
      while (length > 0 && (text[length - 1] == ' ' || text[length - 1] == '\t')) --length;
    }
    text[length] = 0;
    ParInfo par{};
    par.text = text;
    par.absOffset = store_.CharCount;
    par.firstLine = store_.Count();
    SetParLength(&par, length);
    LineInfo first = GetFirstLine(&par);
    first.width = first.fullWidth = 0;
    first.startStyle = paragraphStyle_;
    SetFirstLine(&par, first);
    store_.AddPar(par);
    store_.CharCount += length;
    paragraphStyle_ = style_;
  }

  void ReportProgress() {
    if (!progress_ || store_.Count() % 16 != 0) return;
    const DWORD now = GetTickCount();
    if (static_cast<std::int32_t>(now - deadline_) < 0) return;
    progress_(&store_);
    deadline_ = GetTickCount() + intervalMs_;
  }

  // A paragraph buffer, so that a paragraph alone in it may take it over.
  static OwnedParText NewBuffer(std::int32_t capacity) {
    // One byte more for the NUL that closes the last paragraph.
    return OwnedParText(NewParText(capacity + 1));
  }

  // Reads into the current buffer behind the carry bytes of the unfinished paragraph.
  void Fill(std::int32_t carry, std::int32_t capacity) {
    const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(capacity - carry, remaining_ - consumed_));
    stream_.ReadBuffer(buffer_ + carry, want);
    if (nulReplacement_ != 0) std::replace(buffer_ + carry, buffer_ + carry + want, '\0', nulReplacement_);
    filled_ = carry + want;
    buffer_[filled_] = 0;
  }

  void FirstBuffer() {
    auto first = NewBuffer(TParagraphsList::kLoadChunk);
    buffer_ = first.get();
    store_.LoadBuffers.push_back(std::move(first));
    firstParOfBuffer_ = store_.Count();
    Fill(0, TParagraphsList::kLoadChunk);
  }

  // The unfinished paragraph moves to the start of a new buffer. The store stays whole
  // at every step, so that a failing read leaves no paragraph pointing into freed memory.
  void MoveToNextBuffer() {
    const std::int32_t carry = pos_ - paragraphStart_;
    char* const old = buffer_;
    std::int32_t capacity = carry + TParagraphsList::kLoadChunk;
    if (paragraphStart_ == 0) {
      // One paragraph fills the buffer: grow geometrically, so that a huge line is not
      // copied again at every chunk.
      capacity = carry + std::max(TParagraphsList::kLoadChunk, carry);
      auto grown = NewBuffer(capacity);
      std::memcpy(grown.get(), old, static_cast<std::size_t>(carry));
      buffer_ = grown.get();
      store_.LoadBuffers.back() = std::move(grown);
    } else {
      auto next = NewBuffer(capacity);
      std::memcpy(next.get(), old + paragraphStart_, static_cast<std::size_t>(carry));
      if (paragraphStart_ < TParagraphsList::kCompactBelow) {
        auto tight = NewBuffer(paragraphStart_);
        std::memcpy(tight.get(), old, static_cast<std::size_t>(paragraphStart_) + 1);
        for (std::int32_t i = firstParOfBuffer_; i < store_.Count(); ++i) {
          ParInfo* par = store_.Rec(i);
          par->text = tight.get() + (par->text - old);
        }
        store_.LoadBuffers.back() = std::move(tight);
      }
      buffer_ = next.get();
      store_.LoadBuffers.push_back(std::move(next));
    }
    firstParOfBuffer_ = store_.Count();
    paragraphStart_ = 0;
    pos_ = carry;
    Fill(carry, capacity);
  }

  TParagraphsList& store_;
  TStream& stream_;
  const std::int64_t remaining_;
  const char nulReplacement_;
  const bool discard_;
  TParBreakStyle& breakFound_;
  const TNotifyEvent& progress_;
  const std::uint32_t intervalMs_;
  DWORD deadline_ = 0;

  char* buffer_ = nullptr;
  std::int32_t filled_ = 0;
  std::int32_t paragraphStart_ = 0;
  std::int32_t pos_ = 0;
  std::int32_t firstParOfBuffer_ = 0;
  std::int64_t consumed_ = 0;
  unsigned char prevBreak_ = 0;
  TLexmFontStyles style_ = 0;           // the codes toggled so far
  TLexmFontStyles paragraphStyle_ = 0;  // the style at the current paragraph's start
};

void RefuseTextTooLarge(std::int64_t storedChars, std::int64_t bytes) {
  if (bytes > (INT32_MAX - storedChars) / 2) throw EReadError("Text too large to load");
}

bool TParagraphsList::LoadFromStream(TStream& stream, char nulReplacement, bool discardTrailingBlanks,
                                     TParBreakStyle& breakFound, const TNotifyEvent& progress,
                                     std::uint32_t progressIntervalMs) {
  const std::int64_t start = stream.Position();
  const std::int64_t remaining = std::max<std::int64_t>(0, stream.Size() - start);
  RefuseTextTooLarge(CharCount, remaining);

  struct ResetOnExit {
    TParagraphsList& store;
    ~ResetOnExit() { store.ResetAfterLoad(); }
  } reset{*this};
  ParagraphLoader loader(*this, stream, remaining, nulReplacement, discardTrailingBlanks, breakFound, progress,
                         progressIntervalMs);
  const bool whole = loader.Run();
  stream.SetPosition(start + loader.Consumed());
  return whole;
}
