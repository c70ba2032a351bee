// Capabilities as SANE options. Resolutions are the device's x- and y-resolution, or its one
// resolution for both; the pixel type is the scan mode (line art, grey, colour; grey at one
// bit where the device has no line-art mode); the feeder and duplex settings choose among
// the device's scan sources; the acquire frame and the physical size are the scan area and
// its largest extent. SANE cannot narrow what a device offers, so a changed list sends its
// current value. Scaling, orientation, gamma, indicators, standard sizes, auto-feed and the
// undefined image size have no SANE meaning: they read as their defaults and send nothing.

#include <sane/saneopts.h>

#include <algorithm>
#include <array>
#include <string>

#include "imaging/io/scan/ScanLog.h"
#include "imaging/io/scan/ScanOptions.h"
#include "imaging/io/scan/ScanSession.h"

namespace {

// Left, top, right, bottom: the index is also the index into AcquireFrame, for sending and for
// reading, so the order must match there.
constexpr const char* kFrameOptions[4] = {SANE_NAME_SCAN_TL_X, SANE_NAME_SCAN_TL_Y, SANE_NAME_SCAN_BR_X,
                                          SANE_NAME_SCAN_BR_Y};

// Only Text is lowered, so Part must be given in lower case. The lambda takes unsigned char
// because tolower is undefined for negative values.
bool Contains(const std::string& Text, const char* Part) {
  std::string lower = Text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find(Part) != std::string::npos;
}

// A source named only for duplex counts as a feeder too, so DuplexEnabled is never read as true
// with FeederEnabled false.
bool IsFeeder(const std::string& Source) {
  return Contains(Source, "adf") || Contains(Source, "feeder") || Contains(Source, "duplex");
}

// The first match wins, so a name holding both "color" and "lineart" counts as colour. An
// unrecognised name gives -1, which ReadPixelType leaves out of its list.
std::int32_t PixelTypeOfMode(const std::string& Mode) {
  if (Contains(Mode, "color") || Contains(Mode, "colour")) return TWPT_RGB;
  if (Contains(Mode, "gray") || Contains(Mode, "grey")) return TWPT_GRAY;
  if (Contains(Mode, "lineart") || Contains(Mode, "binary") || Contains(Mode, "halftone")) return TWPT_BW;
  return -1;
}

// Devices with one resolution take the horizontal one, or the vertical one when only that
// changed.
void SendResolutions(const TScanOptions& o, const TRKDoubleList& X, const TRKDoubleList& Y) {
  // The x option alone decides for both axes: where it exists, Y goes to the y option without a
  // check for that one. Otherwise a changed X wins, so X 300 and Y 600 send 300.
  if (o.Has(SANE_NAME_SCAN_X_RESOLUTION)) {
    if (X.Changed) o.SetNumber(SANE_NAME_SCAN_X_RESOLUTION, X.CurrentValue());
    if (Y.Changed) o.SetNumber(SANE_NAME_SCAN_Y_RESOLUTION, Y.CurrentValue());
  } else if (X.Changed || Y.Changed) {
    o.SetNumber(SANE_NAME_SCAN_RESOLUTION, (X.Changed ? X : Y).CurrentValue());
  }
  RKTW_Log("  RKTW_SetCapabilities : resolution");
}

void SendPixelType(const TScanOptions& o, std::int32_t Type) {
  // Keeps the type within what PixelTypeOfMode gives for recognised modes, so the search below
  // cannot match an unrecognised mode by its -1.
  Type = std::clamp(Type, TWPT_BW, TWPT_RGB);
  const std::vector<std::string> modes = o.Texts(SANE_NAME_SCAN_MODE);
  const auto mode =
      std::find_if(modes.begin(), modes.end(), [&](const std::string& m) { return PixelTypeOfMode(m) == Type; });
  if (mode != modes.end()) {
    // The mode goes before the depth, because in SANE setting one option may change which others
    // are active and what they accept.
    o.SetText(SANE_NAME_SCAN_MODE, *mode);
    if (o.Has(SANE_NAME_BIT_DEPTH) && Type != TWPT_BW) o.SetNumber(SANE_NAME_BIT_DEPTH, 8);
  } else if (Type == TWPT_BW) {
    const auto grey =
        std::find_if(modes.begin(), modes.end(), [](const std::string& m) { return PixelTypeOfMode(m) == TWPT_GRAY; });
    // The depth of 1 is sent only once the grey mode has been accepted; otherwise it would apply
    // to whatever mode was current.
    if (grey != modes.end() && o.SetText(SANE_NAME_SCAN_MODE, *grey)) o.SetNumber(SANE_NAME_BIT_DEPTH, 1);
  }
  RKTW_Log("  RKTW_SetCapabilities : pixel type " + std::to_string(Type));
}

void SendSource(const TScanOptions& o, bool Feeder, bool Duplex) {
  const std::vector<std::string> sources = o.Texts(SANE_NAME_SCAN_SOURCE);
  // Duplex counts only among feeder sources. Of "Flatbed", "ADF Front" and "ADF Duplex", Feeder
  // with Duplex picks the last, Feeder alone the second, and no Feeder picks "Flatbed" whatever
  // Duplex says.
  auto wanted = [&](const std::string& s) {
    return IsFeeder(s) == Feeder && (!Feeder || Contains(s, "duplex") == Duplex);
  };
  auto found = std::find_if(sources.begin(), sources.end(), wanted);
  // A feeder without the wanted duplex setting is still preferred to none: asking for duplex where
  // only "ADF" exists selects "ADF". With no match at all the device keeps its source.
  if (found == sources.end() && Feeder)
    found = std::find_if(sources.begin(), sources.end(), [](const std::string& s) { return IsFeeder(s); });
  if (found != sources.end()) o.SetText(SANE_NAME_SCAN_SOURCE, *found);
}

// Lists the pixel types the device's modes stand for, each once, and makes the current mode's type
// the current value. It mirrors SendPixelType: grey at one bit is reported as black and white,
// just as it is sent. Without a scan mode the list stays empty.
void ReadPixelType(const TScanOptions& o, TRKIntegerList& List) {
  const TRKListChanges changed = List.Changed;
  List.Clear();
  std::string current;
  if (!o.GetText(SANE_NAME_SCAN_MODE, current)) return;
  TRKDoubleList depths;
  const bool oneBitGrey = o.ReadList(SANE_NAME_BIT_DEPTH, depths) && depths.IndexOf(1.0) >= 0;
  for (const std::string& m : o.Texts(SANE_NAME_SCAN_MODE)) {
    const std::int32_t type = PixelTypeOfMode(m);
    if (type >= 0 && List.IndexOf(type) < 0) List.Add(type);
    // With modes "Gray" and "Color" and a depth of 1 on offer, the list becomes TWPT_BW,
    // TWPT_GRAY, TWPT_RGB. A line-art mode that follows finds TWPT_BW present and is not added
    // again.
    if (type == TWPT_GRAY && oneBitGrey && List.IndexOf(TWPT_BW) < 0) List.Insert(0, TWPT_BW);
  }
  double depth = 8;
  std::int32_t type = PixelTypeOfMode(current);
  if (type == TWPT_GRAY && o.GetNumber(SANE_NAME_BIT_DEPTH, depth) && depth == 1) type = TWPT_BW;
  List.SetCurrentValue(type);
  List.Changed = changed;
}

}  // namespace

// Sends the settings in Params.Capabilities to an open device. Lists go out only when marked as
// changed; minimal negotiation sends nothing, so the device keeps its own settings.
void RKTW_SetCapabilities(TRKTWainParams& Params, SANE_Handle Device) {
  RKTW_Log("RKTW_SetCapabilities");
  if (Params.MinimalNegotiation) {
    RKTW_Log("  RKTW_SetCapabilities : end");
    return;
  }
  const TScanOptions o(Device);
  TRKTWSourceCaps& c = Params.Capabilities;
  if (c.Contrast.Changed) o.SetNumber(SANE_NAME_CONTRAST, c.Contrast.CurrentValue());
  if (c.Brightness.Changed) o.SetNumber(SANE_NAME_BRIGHTNESS, c.Brightness.CurrentValue());
  // 128 doubles as "not set": it is also what RKTW_GetCapabilities reports for a device without a
  // threshold. A caller's 128 therefore leaves the device's value alone.
  if (c.Threshold != 128) o.SetNumber(SANE_NAME_THRESHOLD, c.Threshold);
  if (c.PixelType.Changed) SendPixelType(o, c.PixelType.CurrentValue());
  SendResolutions(o, c.XResolution, c.YResolution);
  // No change flag guards this call, so leaving FeederEnabled false actively selects a non-feeder
  // source where there is one.
  SendSource(o, c.FeederEnabled, c.DuplexEnabled);
  if (c.AcquireFrameEnabled) {
    RKTW_Log("SetAcquireFrame");
    for (int edge = 0; edge < 4; ++edge) o.SetNumber(kFrameOptions[edge], c.AcquireFrame[edge]);
    RKTW_Log("  SetAcquireFrame : end");
  }
  RKTW_Log("  RKTW_SetCapabilities : end");
}

// Reads the device's capabilities into Caps through a session of its own, opened and closed here.
// With Negotiate the settings are sent first, so the values read back are those the device holds
// afterwards. False means the session did not open.
bool RKTW_GetCapabilities(TRKTWainParams& Params, TRKTWSourceCaps& Caps, bool Negotiate, TRKTWainShared& Shared) {
  TRKTWainSession session(Params, Shared);
  if (!session.Open()) return false;
  if (Negotiate) session.Negotiate();
  const TScanOptions o(session.Device());
  TRKList* lists[] = {&Caps.XResolution, &Caps.YResolution, &Caps.XScaling,   &Caps.YScaling,    &Caps.PixelType,
                      &Caps.Orientation, &Caps.Contrast,    &Caps.Brightness, &Caps.StandardSize};
  // Sized from the list above, so a further list needs adding only there to have its flags
  // handled.
  std::array<TRKListChanges, std::size(lists)> changed{};
  for (std::size_t i = 0; i < std::size(lists); ++i) changed[i] = lists[i]->Changed;

  // A failed read empties the list, so no values of an earlier device remain in it.
  auto readList = [&](const char* name, TRKDoubleList& list) {
    if (!o.ReadList(name, list)) list.Clear();
  };
  // A device with a single resolution fills both lists from the same option.
  if (!o.ReadList(SANE_NAME_SCAN_X_RESOLUTION, Caps.XResolution)) readList(SANE_NAME_SCAN_RESOLUTION, Caps.XResolution);
  if (!o.ReadList(SANE_NAME_SCAN_Y_RESOLUTION, Caps.YResolution)) readList(SANE_NAME_SCAN_RESOLUTION, Caps.YResolution);
  // Minimal negotiation reads the resolutions only; the fields below keep what they held.
  if (!Params.MinimalNegotiation) {
    for (TRKDoubleList* scaling : {&Caps.XScaling, &Caps.YScaling}) {
      scaling->Clear();
      scaling->Add(1.0);
    }
    ReadPixelType(o, Caps.PixelType);
    Caps.Gamma = 2.2;
    // The largest bottom-right corner is taken as the physical extent; 0 means unknown.
    if (!o.Maximum(SANE_NAME_SCAN_BR_Y, Caps.PhysicalHeight)) Caps.PhysicalHeight = 0;
    if (!o.Maximum(SANE_NAME_SCAN_BR_X, Caps.PhysicalWidth)) Caps.PhysicalWidth = 0;
    std::string source;
    const bool hasSource = o.GetText(SANE_NAME_SCAN_SOURCE, source);
    Caps.FeederEnabled = hasSource && IsFeeder(source);
    Caps.DuplexEnabled = hasSource && Contains(source, "duplex");
    const std::vector<std::string> sources = o.Texts(SANE_NAME_SCAN_SOURCE);
    Caps.DuplexSupported =
        std::any_of(sources.begin(), sources.end(), [](const std::string& s) { return Contains(s, "duplex"); });
    Caps.FeederLoaded = Caps.PaperDetectable = Caps.AutoFeed = false;
    Caps.Orientation.Clear();
    Caps.Orientation.Add(0);
    Caps.Indicators = true;
    readList(SANE_NAME_CONTRAST, Caps.Contrast);
    readList(SANE_NAME_BRIGHTNESS, Caps.Brightness);
    double threshold = 128;
    Caps.Threshold = o.GetNumber(SANE_NAME_THRESHOLD, threshold) ? static_cast<std::int32_t>(threshold) : 128;
    Caps.StandardSize.Clear();
    if (Caps.AcquireFrameEnabled) {
      RKTW_Log("GetAcquireFrame");
      for (int edge = 0; edge < 4; ++edge) o.GetNumber(kFrameOptions[edge], Caps.AcquireFrame[edge]);
      RKTW_Log("  GetAcquireFrame : ok");
    }
  }
  // Filling the lists must not look like a user's change. After negotiating, the earlier marks
  // return; after a plain read they are cleared, so RKTW_SetCapabilities would send none of these
  // lists back.
  for (std::size_t i = 0; i < std::size(lists); ++i) lists[i]->Changed = Negotiate ? changed[i] : 0;
  session.Close();
  return true;
}
