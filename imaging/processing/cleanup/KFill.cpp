#include "imaging/processing/cleanup/KFill.h"

#include <algorithm>
#include <vector>

#include "imaging/model/raster/PixelFormat.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/model/support/PixelFunctions.h"
#include "imaging/processing/cleanup/KFillTables.h"

namespace {

// Work values: 0 black and 255 white at the start; a pixel filled black in a pass holds
// that pass's black marker (which only grows), one filled white the white marker (which only
// shrinks), so every value up to the black marker is black and every value from the white
// marker up is white.
constexpr std::uint8_t kBlack = 0;
// Runs of white closer than this are joined, and later passes visit them widened by K - 2.
constexpr std::int32_t kRunJoinGap = 4;

struct WhiteRun {
  std::int32_t start, end;
};

class KFill {
 public:
  KFill(TRKBitmap& Bitmap, std::int32_t K, bool Invert, const TKFillRules& Rules)
      : bitmap_(Bitmap), w_(Bitmap.Width), h_(Bitmap.Height), k_(K), invert_(Invert),
        plane_(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_)), runs_(static_cast<std::size_t>(h_)) {
    for (std::int32_t size = kMinKFillWindow; size <= K; ++size) tables_.push_back(BuildKFillTables(size, Rules));
    ReadBits();
  }

  void Run(std::int32_t MaxPasses) {
    std::int32_t passes = 1;
    std::int32_t last = Pass(true), beforeLast = 0;
    --whiteMarker_;
    bool black = false;
    while (passes < MaxPasses && (passes == 1 || last > 0 || beforeLast > 0) && blackMarker_ + 1 < whiteMarker_) {
      const std::int32_t filled = Pass(black);
      ++passes;
      // The colour only switches when the pass before this one filled something.
      const bool switchMode = last > 0;
      beforeLast = last, last = filled;
      if (black) --whiteMarker_;
      else ++blackMarker_;
      if (switchMode) black = !black;
    }
    WriteBits();
  }

 private:
  std::uint8_t& At(std::int32_t r, std::int32_t c) {
    return plane_[static_cast<std::size_t>(r) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(c)];
  }
  bool Interior(std::int32_t r, std::int32_t c) const { return r > 0 && c > 0 && r < h_ - 1 && c < w_ - 1; }

  void ReadBits() {
    for (std::int32_t r = 0; r < h_; ++r) {
      const std::uint8_t* row = bitmap_.GetScanLine(r);
      for (std::int32_t c = 0; c < w_; ++c)
        At(r, c) = (_GetPixelbw(row, static_cast<std::uint32_t>(c)) != 0) != invert_ ? kWhite8 : kBlack;
    }
    // The frame counts as black and is never filled.
    for (std::int32_t c = 0; c < w_; ++c) At(0, c) = At(h_ - 1, c) = kBlack;
    for (std::int32_t r = 0; r < h_; ++r) At(r, 0) = At(r, w_ - 1) = kBlack;
  }

  void WriteBits() {
    for (std::int32_t r = 1; r < h_ - 1; ++r) {
      std::uint8_t* row = bitmap_.GetScanLine(r);
      for (std::int32_t c = 1; c < w_ - 1; ++c) {
        const bool white = (At(r, c) >= whiteMarker_) != invert_;
        _SetPixelbw(row, static_cast<std::uint32_t>(c), white ? 1 : 0);
      }
    }
  }

  // As the pass found them when it began: a value filled in this pass keeps its old colour.
  bool WhiteAtStart(std::uint8_t v, bool black) const { return black ? v >= blackMarker_ : v > whiteMarker_; }
  bool Candidate(std::uint8_t v, bool black) const { return black ? v > blackMarker_ : v < whiteMarker_; }

  struct Window {
    std::int32_t top, left, size;
  };
  // The s x s window around pixel (r, c); its core reaches one pixel less on every side.
  static Window WindowOf(std::int32_t r, std::int32_t c, std::int32_t s) {
    const std::int32_t up = s % 2 == 1 ? (s - 3) / 2 : (s - 4) / 2;
    return {r - up - 1, c - up - 1, s};
  }
  bool CoreUniform(const Window& win, bool black) {
    if (win.top < 0 || win.left < 0 || win.top + win.size > h_ || win.left + win.size > w_) return false;
    for (std::int32_t r = win.top + 1; r < win.top + win.size - 1; ++r)
      for (std::int32_t c = win.left + 1; c < win.left + win.size - 1; ++c)
        if (black ? At(r, c) < blackMarker_ : At(r, c) > whiteMarker_) return false;
    return true;
  }
  std::uint32_t RingPattern(const Window& win, bool black) {
    const std::int32_t s = win.size, t = win.top, l = win.left;
    std::uint32_t pattern = 0;
    std::int32_t bit = 0;
    auto add = [&](std::int32_t r, std::int32_t c) {
      if (WhiteAtStart(At(r, c), black)) pattern |= 1U << bit;
      ++bit;
    };
    for (std::int32_t j = 0; j < s; ++j) add(t, l + j);
    for (std::int32_t j = 1; j < s; ++j) add(t + j, l + s - 1);
    for (std::int32_t j = 1; j < s; ++j) add(t + s - 1, l + s - 1 - j);
    for (std::int32_t j = 1; j < s - 1; ++j) add(t + s - 1 - j, l);
    return pattern;
  }
  bool Fills(const Window& win, bool black) {
    const TKFillTables& t = tables_[static_cast<std::size_t>(win.size - kMinKFillWindow)];
    return (black ? t.blackFill : t.whiteFill)[RingPattern(win, black)] != 0;
  }

  // One fill decision at a candidate pixel; true when a core was filled.
  bool Visit(std::int32_t r, std::int32_t c, bool black) {
    std::int32_t s = k_;
    while (s > kMinKFillWindow && !CoreUniform(WindowOf(r, c, s), black)) --s;
    for (std::int32_t size = s; size >= std::max(kMinKFillWindow, s - 1); --size) {
      const Window win = WindowOf(r, c, size);
      if (!Fills(win, black)) continue;
      const std::uint8_t marker = black ? blackMarker_ : whiteMarker_;
      for (std::int32_t y = win.top + 1; y < win.top + size - 1; ++y)
        for (std::int32_t x = win.left + 1; x < win.left + size - 1; ++x)
          if (Candidate(At(y, x), black)) At(y, x) = marker;
      return true;
    }
    return false;
  }

  // The first pass visits every interior pixel and notes each row's white runs; later ones
  // visit only the columns near those runs.
  std::int32_t Pass(bool black) {
    const bool first = !runsBuilt_;
    std::int32_t filled = 0;
    for (std::int32_t r = 1; r < h_ - 1; ++r) {
      auto& runs = runs_[static_cast<std::size_t>(r)];
      if (first) {
        bool open = false;
        for (std::int32_t c = 1; c < w_ - 1; ++c) {
          const bool white = At(r, c) > blackMarker_;
          if (white && !open) {
            if (!runs.empty() && c - runs.back().end <= kRunJoinGap) runs.back().end = c;
            else runs.push_back({c, c});
            open = true;
          } else if (!white && open) {
            runs.back().end = c - 1;
            open = false;
          }
          if (Candidate(At(r, c), black) && Visit(r, c, black)) ++filled;
        }
        if (!runs.empty()) runs.back().end = w_ - 1;
        continue;
      }
      std::int32_t next = 1;
      for (const auto& run : runs) {
        const std::int32_t from = std::max(next, run.start - (k_ - 2));
        const std::int32_t to = std::min(run.end + (k_ - 2), w_ - 2);
        for (std::int32_t c = from; c <= to; ++c)
          if (Candidate(At(r, c), black) && Visit(r, c, black)) ++filled;
        next = std::max(next, to + 1);
      }
    }
    runsBuilt_ = true;
    return filled;
  }

  TRKBitmap& bitmap_;
  std::int32_t w_, h_, k_;
  bool invert_;
  std::vector<std::uint8_t> plane_;
  std::vector<std::vector<WhiteRun>> runs_;
  std::vector<TKFillTables> tables_;
  bool runsBuilt_ = false;
  std::uint8_t blackMarker_ = 1;
  std::uint8_t whiteMarker_ = 254;
};

}  // namespace

void _kf_kfill(TRKBitmap* Bitmap, bool ConnectivityCheck, bool StrictBlackFill, std::int32_t MaxPasses,
               std::int32_t K, bool Invert) {
  if (!Bitmap || Bitmap->PixelFormat != rk1g || MaxPasses < 1) return;
  if (K < kMinKFillWindow || K > kMaxKFillWindow) return;
  if (Bitmap->Width < 3 || Bitmap->Height < 3) return;  // no interior
  KFill(*Bitmap, K, Invert, TKFillRules{ConnectivityCheck, StrictBlackFill}).Run(MaxPasses);
}
