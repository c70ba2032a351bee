// Scanning from a device whose options, page description and page bytes are the input,
// through the fake SANE library of the scanner tests (FakeSaneDevice.h): names, types,
// units, sizes, ranges, values and page parameters are anything at all. Reading the
// capabilities and a modal acquisition (single or multi-page, through memory or a file)
// either fail or leave a raster of the size the record reports.
#include <fuzzer/FuzzedDataProvider.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "imaging/io/scan/ScanParams.h"
#include "imaging/io/scan/ScanSession.h"
#include "imaging/io/scan/ScanSourceManager.h"
#include "tests/imaging/io/scan/FakeSaneDevice.h"

namespace {

// The names the scanner layer asks for, and one it does not know.
const char* const kOptionNames[] = {
    SANE_NAME_SCAN_RESOLUTION, SANE_NAME_SCAN_X_RESOLUTION, SANE_NAME_SCAN_Y_RESOLUTION, SANE_NAME_SCAN_MODE,
    SANE_NAME_BIT_DEPTH,       SANE_NAME_SCAN_SOURCE,       SANE_NAME_SCAN_TL_X,         SANE_NAME_SCAN_TL_Y,
    SANE_NAME_SCAN_BR_X,       SANE_NAME_SCAN_BR_Y,         SANE_NAME_CONTRAST,          SANE_NAME_BRIGHTNESS,
    SANE_NAME_THRESHOLD,       "preview"};
// Texts that mean something to the layer's mode and source choices.
const char* const kTexts[] = {"Color", "Gray", "Lineart", "Halftone", "Flatbed", "ADF", "ADF Duplex", ""};

// The empty text in the table gives a blank choice, and a random one may hold NULs or outgrow its
// option. Once the input runs out, ConsumeBool gives false and the text is empty.
std::string TextOf(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? kTexts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kTexts) - 1)]
                          : in.ConsumeRandomLengthString(24);
}

// Only the constraint type goes into the descriptor; the values go into the option's own Range,
// Words or Texts.
void FillConstraint(FakeSaneOption& o, FuzzedDataProvider& in) {
  SANE_Option_Descriptor& d = o.Descriptor;
  d.constraint_type = static_cast<SANE_Constraint_Type>(in.ConsumeIntegralInRange(0, 3));
  switch (d.constraint_type) {
    case SANE_CONSTRAINT_RANGE:
      // A braced list is evaluated left to right, so the three words come from the input in a
      // fixed order. Nothing sorts them: the minimum may exceed the maximum.
      o.Range = {in.ConsumeIntegral<SANE_Word>(), in.ConsumeIntegral<SANE_Word>(), in.ConsumeIntegral<SANE_Word>()};
      break;
    case SANE_CONSTRAINT_WORD_LIST:
      // Zero is allowed, so a list constraint may offer no values at all.
      o.Words.resize(in.ConsumeIntegralInRange<std::size_t>(0, 12));
      for (SANE_Word& w : o.Words) w = in.ConsumeIntegral<SANE_Word>();
      break;
    case SANE_CONSTRAINT_STRING_LIST:
      o.Texts.resize(in.ConsumeIntegralInRange<std::size_t>(0, 6));
      for (std::string& t : o.Texts) t = TextOf(in);
      break;
    default:
      d.constraint_type = SANE_CONSTRAINT_NONE;
  }
}

// Names are drawn independently, so a device may list one twice or lack it. The size must be
// settled before the value, whose buffer is cut to it.
void AddOption(FakeSaneDevice& fake, FuzzedDataProvider& in) {
  FakeSaneOption& o = fake.Options.emplace_back();
  SANE_Option_Descriptor& d = o.Descriptor;
  d.name = kOptionNames[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kOptionNames) - 1)];
  d.title = d.desc = "";
  d.type = static_cast<SANE_Value_Type>(in.ConsumeIntegralInRange(0, 5));
  // SANE's units end at 6, so 7 is one it does not define.
  d.unit = static_cast<SANE_Unit>(in.ConsumeIntegralInRange(0, 7));
  d.cap = in.ConsumeIntegral<std::uint8_t>();
  const bool word = d.type == SANE_TYPE_BOOL || d.type == SANE_TYPE_INT || d.type == SANE_TYPE_FIXED;
  // Word options get the proper 4 bytes about half the time; otherwise any size from 0 to 40, such
  // as 6, which is no whole number of words. The bool is consumed only for word types.
  d.size = word && in.ConsumeBool() ? sizeof(SANE_Word) : in.ConsumeIntegralInRange<SANE_Int>(0, 40);
  FillConstraint(o, in);
  o.Value.assign(static_cast<std::size_t>(d.size), '\0');
  if (d.type == SANE_TYPE_STRING) {
    const std::string text = TextOf(in);
    // The text is cut to the buffer: "Lineart" in 4 bytes becomes "Line" with no closing NUL,
    // while a shorter text keeps the zeros assigned above.
    std::copy_n(text.begin(), std::min(text.size(), o.Value.size()), o.Value.begin());
  } else {
    for (char& c : o.Value) c = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
  }
}

void FillParameters(FakeSaneDevice& fake, FuzzedDataProvider& in) {
  SANE_Parameters& p = fake.Parameters;
  p.format = static_cast<SANE_Frame>(in.ConsumeIntegralInRange(0, 4));
  p.last_frame = in.ConsumeBool();
  // The list is built before the pick, so the arbitrary depth uses up input even when 1, 8 or 16
  // is chosen.
  p.depth = in.PickValueInArray({1, 8, 16, in.ConsumeIntegral<SANE_Int>()});
  p.pixels_per_line = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 64) : in.ConsumeIntegral<SANE_Int>();
  // In SANE, -1 lines means the page length is not known beforehand.
  p.lines = in.ConsumeBool() ? in.ConsumeIntegralInRange(-1, 64) : in.ConsumeIntegral<SANE_Int>();
  // Drawn apart from width and depth, so a line may be too short for its pixels: 64 pixels of
  // 8-bit grey may come with 10 bytes.
  p.bytes_per_line = in.ConsumeBool() ? in.ConsumeIntegralInRange(0, 400) : in.ConsumeIntegral<SANE_Int>();
  fake.ReadSize = in.ConsumeIntegralInRange<std::size_t>(1, 300);
  fake.Pages = in.ConsumeIntegralInRange(0, 3);
}

void Settings(TRKTWainParams& params, FuzzedDataProvider& in) {
  params.GetPixelType().SetCurrentValue(in.ConsumeIntegralInRange(0, 2));
  params.GetXResolution().SetCurrentValue(in.ConsumeIntegralInRange(-10, 1200));
  params.SetAcquireFrameEnabled(in.ConsumeBool());
  // Edges run from -1.00 to 10.00 in hundredths and are independent, so opposite edges may be
  // swapped or equal.
  for (int edge = 0; edge < 4; ++edge) params.SetAcquireFrame(edge, in.ConsumeIntegralInRange(-100, 1000) / 100.0);
  params.SetFeederEnabled(in.ConsumeBool());
  params.SetDuplexEnabled(in.ConsumeBool());
  params.SetFileTransfer(in.ConsumeBool());
}

void CheckFilled(const TRKBitmap& raster, const TIOParamsVals& record) {
  FuzzCheck(raster.Width == record.Width && raster.Height == record.Height, "raster size differs from the record");
}

}  // namespace

// The order of the draws is the input's format: moving one gives saved inputs another meaning.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  FuzzedDataProvider in(data, size);
  FakeSaneDevice fake;
  const std::size_t count = in.ConsumeIntegralInRange<std::size_t>(0, 16);
  for (std::size_t i = 0; i < count; ++i) AddOption(fake, in);
  FillParameters(fake, in);
  TRKTWainParams params(nullptr);
  Settings(params, in);
  const bool multiPage = in.ConsumeBool();
  // Takes everything left, so it must stay the last draw.
  fake.Page = in.ConsumeRemainingBytes<std::uint8_t>();
  UseFakeSaneDevice(&fake);

  TRKTWSourceCaps caps;
  RKTW_GetCapabilities(params, caps, true, params.SharedState);
  TRKBitmap raster;
  TIOParamsVals record(nullptr);
  // In a multi-page run each page is checked here, as it is handed over; the outer raster and
  // record are checked only for a single page.
  const TRKTWMultiCallBack onPage = [&](TRKBitmap& page, TIOParamsVals*& pageRecord) {
    CheckFilled(page, *pageRecord);
  };
  if (RKTW_Acquire(raster, multiPage, multiPage ? onPage : nullptr, params, record, nullptr, params.SharedState) &&
      !multiPage)
    CheckFilled(raster, record);
  // Unloaded while the fake is still installed; the fake is a local, so its pointer is cleared
  // before it goes out of scope.
  RKTW_UnloadSourceManager(params.SharedState, true);
  UseFakeSaneDevice(nullptr);
  return 0;
}
