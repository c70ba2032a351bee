// The memo's text loader on any bytes: with NULs replaced the whole input is taken, and what
// a save writes loads again into the same paragraphs and saves to the same bytes. With NULs
// ending the text, the load stops within the input and says whether it stopped early.
#include <cstdint>

#include "FuzzSupport.h"
#include "editor/document/ParagraphsList.h"

namespace {

std::string SavedAfterLoading(TMemoryStream& in, std::int32_t& paragraphs) {
  TParagraphsList store;
  TParBreakStyle found = psbCRLF;
  FuzzCheck(store.LoadFromStream(in, ' ', false, found), "a load with NULs replaced takes everything");
  FuzzCheck(in.Position() == in.Size(), "the load ends at the end of its data");
  paragraphs = store.Count();
  TMemoryStream out;
  store.SaveToStream(out, false, false, found);
  return Contents(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream input = StreamOver(data, size);
  std::int32_t paragraphs = 0;
  const std::string saved = SavedAfterLoading(input, paragraphs);

  TMemoryStream again = StreamOver(reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size());
  std::int32_t reloaded = 0;
  FuzzCheck(SavedAfterLoading(again, reloaded) == saved, "a saved text saves again to the same bytes");
  FuzzCheck(reloaded == paragraphs, "a saved text loads into as many paragraphs");

  TMemoryStream stopping = StreamOver(data, size);
  TParagraphsList store;
  TParBreakStyle found = psbCRLF;
  const bool whole = store.LoadFromStream(stopping, '\0', false, found);
  FuzzCheck(stopping.Position() <= stopping.Size(), "the load stays within its data");
  FuzzCheck(whole == (stopping.Position() == stopping.Size()), "a load that stops at a NUL says so");
  return 0;
}
