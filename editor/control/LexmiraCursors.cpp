// The memo's own cursors: a right-pointing arrow over the left margin (whole lines are
// selected there) and the drag cursor with a plus box while a drop would copy.

#include <algorithm>
#include <array>
#include <string_view>

#include "editor/control/Lexmira.h"
#include "platform/gfx/Bitmap.h"

namespace {

constexpr int kCursorSize = 32;

// The pointer's outline: 'X' black, '.' white, blank transparent; the tip at the top left.
constexpr std::array<std::string_view, 17> kArrow = {
    "X",          "XX",         "X.X",        "X..X",       "X...X",     "X....X",
    "X.....X",    "X......X",   "X.......X",  "X........X", "X.....XXXX", "X..X..X",
    "X.X X..X",   "XX  X..X",   "X    X..X",  "     X..X",  "      XX",
};

class CursorPicture {
 public:
  CursorPicture() {
    image_.SetPixelFormat(pf32bit);
    image_.SetSize(kCursorSize, kCursorSize);
    for (int y = 0; y < kCursorSize; ++y) {
      auto* row = static_cast<std::uint32_t*>(image_.ScanLine(y));
      std::fill(row, row + kCursorSize, 0u);
    }
  }
  void Put(int x, int y, char c) {
    if (c != 'X' && c != '.') return;
    static_cast<std::uint32_t*>(image_.ScanLine(y))[x] = c == 'X' ? 0xFF000000u : 0xFFFFFFFFu;
  }
  void Arrow(bool mirrored) {
    for (int y = 0; y < static_cast<int>(kArrow.size()); ++y) {
      for (int x = 0; x < static_cast<int>(kArrow[y].size()); ++x) {
        Put(mirrored ? kArrowWidth - 1 - x : x, y, kArrow[y][x]);
      }
    }
  }
  // A white box with a black frame and a black plus, at (left, top), size pixels square.
  void PlusBox(int left, int top, int size) {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const bool frame = x == 0 || y == 0 || x == size - 1 || y == size - 1;
        const bool plus = (x == size / 2 || y == size / 2) && x > 1 && y > 1 && x < size - 2 && y < size - 2;
        Put(left + x, top + y, frame || plus ? 'X' : '.');
      }
    }
  }
  void Register(TCursor id, int hotX, int hotY) { SetScreenCursor(id, image_, hotX, hotY); }

  static constexpr int kArrowWidth = 10;

 private:
  TBitmap image_;
};

}  // namespace

void RegisterLexmiraCursors() {
  if (HasScreenCursor(crLxRightArrow)) return;
  CursorPicture right;
  right.Arrow(true);
  right.Register(crLxRightArrow, CursorPicture::kArrowWidth - 1, 0);
  CursorPicture copy;
  copy.Arrow(false);
  copy.PlusBox(12, 14, 11);
  copy.Register(crLxDragCopy, 0, 0);
}
