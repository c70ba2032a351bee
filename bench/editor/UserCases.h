#pragma once
// What a user meets, timed alike in every editor: each case opens the editor on a file and
// repeats its action, every repetition with the repaint forced at once. The medians of the
// repetitions are kept; the first is kept beside them, since some editors pay once on the
// way (a line measured, a document laid out) what later repetitions find done.

#include <optional>

#include "bench/editor/ShownEditor.h"
#include "bench/editor/toolkit/QtKeys.h"

struct CaseTimes {
  double firstMs = 0;
  double medianMs = 0;
  long peakKiB = 0;  // loads only: the most memory one load added at its peak
};

// The editor opened, up to its first paint, `repetitions` times in turn.
CaseTimes TimeLoad(OpenEditor open, const std::string& path, bool wrap, int repetitions);
// Letters typed at the line and column (no wrap).
CaseTimes TimeTyping(OpenEditor open, const std::string& path, long line, long column, int repetitions);
// The key pressed from the top of the text (no wrap); with `back`, that key goes back untimed
// before each repetition after the first.
CaseTimes TimeKey(OpenEditor open, const std::string& path, EditorKey key, std::optional<EditorKey> back,
                  int repetitions);
