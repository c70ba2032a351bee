// IPTC injection on any source bytes, with an empty list and with one of two datasets: the
// walk of the source's APP13 resources and the copy never read outside the input, and an
// injection that succeeded, repeated on its own output, succeeds (when the list has
// datasets) and writes the same bytes again.
#include <string>

#include "FuzzSupport.h"
#include "imaging/io/codecs/jpeg/JpegFilter.h"

namespace {

bool Injected(const std::string& source, const TRKIPTCInfoList& list, std::string& output) {
  TMemoryStream in = StreamOver(reinterpret_cast<const std::uint8_t*>(source.data()), source.size());
  TMemoryStream out;
  const bool placed = RKJpegInjectIPTC(in, out, list);
  output = Contents(out);
  return placed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  const std::string source(reinterpret_cast<const char*>(data), size);
  TRKIPTCInfoList empty;
  TRKIPTCInfoList two;
  two.AddStringItem(2, 25, "keyword");
  two.AddStringItem(2, 120, "a caption");
  for (const TRKIPTCInfoList* list : {&empty, &two}) {
    std::string once;
    if (!Injected(source, *list, once)) continue;
    // Removing the only APP13 of a file without APP0 or APP1 leaves no place for another.
    std::string twice;
    const bool again = Injected(once, *list, twice);
    FuzzCheck(again || list->GetCount() == 0, "an injected file does not take the list again");
    FuzzCheck(!again || twice == once, "a second injection changed the file");
  }
  return 0;
}
