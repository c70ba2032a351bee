// The memo's undo stream on any bytes: a stream is either refused with EReadError, leaving
// an empty history, or taken whole, and then saves to the very bytes it was read from.
#include <cstdint>

#include "FuzzSupport.h"
#include "editor/control/UndoHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream input = StreamOver(data, size);
  TLexmUndoHistory history;
  history.Append(TUndoRecord{0, 1, 0, "before"}, 0);
  try {
    history.Load(input);
  } catch (const EReadError&) {
    FuzzCheck(history.Count() == 0 && history.Index() == 0 && history.Space() == 0, "a refused stream clears");
    return 0;
  }
  FuzzCheck(history.Index() >= 0 && history.Index() <= history.Count(), "the index lies within the records");
  TMemoryStream out;
  history.Save(out);
  const std::string taken(reinterpret_cast<const char*>(data), static_cast<std::size_t>(input.Position()));
  FuzzCheck(Contents(out) == taken, "a history saves to the bytes it was read from");
  return 0;
}
