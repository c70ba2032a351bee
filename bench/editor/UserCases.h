#pragma once
// What a user meets, timed alike in every editor: each case opens the editor on a file,
// measuring that up to the first paint, and then repeats its action, every repetition with
// the repaint forced at once. The median of the repetitions is kept, and the first beside it,
// since some editors pay once on the way (a line measured, a document laid out) what later
// repetitions find done.

#include <optional>
#include <string>
#include <vector>

#include "bench/editor/ShownEditor.h"
#include "bench/editor/toolkit/QtKeys.h"

struct CaseTimes {
  double loadMs = 0;  // the editor opened on the file, up to its first paint
  long loadKiB = 0;   // the memory that opening added at its peak
  double firstMs = 0;
  double medianMs = 0;
  double backMs = 0;  // the median of the key that goes back, where that is timed too
  long count = 0;     // of the occurrences a replacement found
};

// Of at least one value.
double Median(std::vector<double> values);

// The editor opened `repetitions` times in turn: the median of the loads, and the most
// memory one of them added.
CaseTimes TimeLoads(OpenEditor open, const std::string& path, bool wrap, int repetitions);
// Letters typed at the line and each of the columns in turn, in one editor opened with word
// wrap on or off; the figures of the slowest column.
CaseTimes TimeTyping(OpenEditor open, const std::string& path, bool wrap, long line, const std::vector<long>& columns,
                     int repetitions);
// The key pressed from the top of the text (no wrap); with `back`, that key goes back untimed
// before each repetition after the first.
CaseTimes TimeKey(OpenEditor open, const std::string& path, EditorKey key, std::optional<EditorKey> back,
                  int repetitions);
// At the line and each of the columns in turn, after the letters are typed there: the key and
// then the key that goes back, both timed, in turn; the figures of the slowest column.
CaseTimes TimeKeyAndBack(OpenEditor open, const std::string& path, bool wrap, long line,
                         const std::vector<long>& columns, const std::string& typed, EditorKey key, EditorKey back,
                         int repetitions);
// Every occurrence of what replaced by with, once.
CaseTimes TimeReplaceAll(OpenEditor open, const std::string& path, bool wrap, const std::string& what,
                         const std::string& with);
