// The key lists' stored properties on any bytes, read as the control reads them: a load ends
// in the reader's error (or the conversion error of an overlong key), and whatever a
// successful load holds saves, loads again and saves to the same bytes.
#include <string>

#include "FuzzSupport.h"
#include "editor/keywords/KeywordList.h"
#include "editor/keywords/StartStopKeyList.h"
#include "platform/rtl/objects/Filer.h"

namespace {

struct KeyLists {
  TKeywordList keywords;
  TStartStopKeyList pairs;
  void DefineProperties(TFiler& filer) {
    keywords.DefineProperties(filer);
    pairs.DefineProperties(filer);
  }
};

bool Loaded(KeyLists& lists, TMemoryStream& input) {
  try {
    TReader reader(input);
    reader.ReadProperties([&](TFiler& filer) { lists.DefineProperties(filer); });
    return true;
  } catch (const EReadError&) {
  } catch (const EConvertError&) {
  }
  return false;
}

std::string Saved(KeyLists& lists) {
  TMemoryStream output;
  TWriter writer(output);
  writer.WriteProperties([&](TFiler& filer) { lists.DefineProperties(filer); });
  return Contents(output);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  TMemoryStream input = StreamOver(data, size);
  KeyLists lists;
  if (!Loaded(lists, input)) return 0;
  const std::string once = Saved(lists);
  TMemoryStream again = StreamOver(reinterpret_cast<const std::uint8_t*>(once.data()), once.size());
  KeyLists reloaded;
  FuzzCheck(Loaded(reloaded, again), "saved key lists load again");
  FuzzCheck(Saved(reloaded) == once, "reloaded key lists save the same bytes");
  return 0;
}
