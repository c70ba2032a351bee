/*
 * Keeps the scanner settings of one component and fills them from the device on demand. Two flags
 * drive it: SourceListFilled guards the device list and CapabilitiesFilled the capabilities, and a
 * getter for a cached value fills its part first if the flag is down. Choosing another source
 * drops the capability flag and reads again at once. The plain setters change only the record;
 * Update carries the changes to the device. SharedState is handed to every call that may need the
 * SANE library and is released by FreeResources.
 */
#include "imaging/io/scan/ScanParams.h"

#include <algorithm>
#include <cctype>

#include "imaging/io/scan/ScanLog.h"
#include "imaging/io/scan/ScanSession.h"
#include "imaging/io/scan/ScanSourceManager.h"
#include "platform/rtl/objects/StringList.h"

namespace {

constexpr std::size_t kAppTextLength = 32;

// The length test must come first, because std::equal reads as many characters of Text as Prefix
// has. An empty Prefix matches any text. The unsigned parameters keep bytes above 127 valid for
// std::tolower.
bool BeginsWithNoCase(const std::string& Text, const std::string& Prefix) {
  if (Prefix.size() > Text.size()) return false;
  return std::equal(Prefix.begin(), Prefix.end(), Text.begin(),
                    [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

}  // namespace

// Copying is deleted for this type, so this is the one way to duplicate it, and a new field has to
// be added here by hand. The lists go through their own Assign, in two loops because a loop's
// pairs must share one type.
void TRKTWSourceCaps::Assign(const TRKTWSourceCaps& s) {
  for (auto [to, from] : {std::pair{&XResolution, &s.XResolution},
                          {&YResolution, &s.YResolution},
                          {&XScaling, &s.XScaling},
                          {&YScaling, &s.YScaling},
                          {&Contrast, &s.Contrast},
                          {&Brightness, &s.Brightness}})
    to->Assign(from);
  for (auto [to, from] :
       {std::pair{&PixelType, &s.PixelType}, {&Orientation, &s.Orientation}, {&StandardSize, &s.StandardSize}})
    to->Assign(from);
  Gamma = s.Gamma;
  PhysicalHeight = s.PhysicalHeight;
  PhysicalWidth = s.PhysicalWidth;
  FeederEnabled = s.FeederEnabled;
  Indicators = s.Indicators;
  std::copy(std::begin(s.AcquireFrame), std::end(s.AcquireFrame), AcquireFrame);
  BufferedTransfer = s.BufferedTransfer;
  FileTransfer = s.FileTransfer;
  DuplexEnabled = s.DuplexEnabled;
  AcquireFrameEnabled = s.AcquireFrameEnabled;
  FeederLoaded = s.FeederLoaded;
  DuplexSupported = s.DuplexSupported;
  PaperDetectable = s.PaperDetectable;
  Threshold = s.Threshold;
  UndefinedImageSize = s.UndefinedImageSize;
  AutoFeed = s.AutoFeed;
}

// Puts back every field, including those a device would report, so nothing of an earlier source
// shows through.
void TRKTWSourceCaps::SetDefaults(bool FeederOwner) {
  for (TRKList* list : std::initializer_list<TRKList*>{&XResolution, &YResolution, &XScaling, &YScaling, &PixelType,
                                                       &Orientation, &Contrast, &Brightness, &StandardSize}) {
    list->Clear();
    // Zeroed after Clear, so that an emptied list does not count as an edit for the next session
    // to send.
    list->Changed = 0;
  }
  Gamma = 2.2;
  PhysicalHeight = PhysicalWidth = 0;
  // Feeder, duplex and automatic feed start together: all on for an owner that scans from the
  // feeder, all off otherwise.
  FeederEnabled = DuplexEnabled = AutoFeed = FeederOwner;
  Indicators = true;
  std::fill(std::begin(AcquireFrame), std::end(AcquireFrame), 0.0);
  BufferedTransfer = true;
  FileTransfer = false;
  AcquireFrameEnabled = FeederLoaded = DuplexSupported = PaperDetectable = false;
  Threshold = 128;
  UndefinedImageSize = false;
}

TRKTWainParams::TRKTWainParams(TComponent* AOwner, bool FeederOwner) : Owner(AOwner), feederOwner_(FeederOwner) {
  SetDefaultParams();
}

TRKTWainParams::~TRKTWainParams() { FreeResources(); }

// Leaves SharedState alone: the reference on the library and a running non-modal session outlast a
// reset of the settings. With both flags down, the next getter asks the device again.
void TRKTWainParams::SetDefaultParams() {
  ShowSourceDialog = true;
  SourceList.clear();
  SelectedSource = 0;
  SourceListFilled = CapabilitiesFilled = false;
  Capabilities.SetDefaults(feederOwner_);
  AppVersionInfo.clear();
  AppManufacturer.clear();
  AppProductFamily.clear();
  AppProductName.clear();
  MinimalNegotiation = false;
  ClearError();
}

// Owner, the error fields, CapabilitiesFilled and SharedState keep their own values. SharedState
// must not be copied, since two records would then claim the same reference on the library.
void TRKTWainParams::Assign(const TRKTWainParams& s) {
  if (&s == this) return;
  ShowSourceDialog = s.ShowSourceDialog;
  MinimalNegotiation = s.MinimalNegotiation;
  SelectedSource = s.SelectedSource;
  SourceListFilled = s.SourceListFilled;
  SourceList = s.SourceList;
  Capabilities.Assign(s.Capabilities);
  AppVersionInfo = s.AppVersionInfo;
  AppManufacturer = s.AppManufacturer;
  AppProductFamily = s.AppProductFamily;
  AppProductName = s.AppProductName;
}

// The state is blanked only after the call that needs its contents; afterwards the record claims
// no library and no running session, so a second call starts from an empty state.
void TRKTWainParams::FreeResources() {
  RKTW_FreeResources(SharedState);
  SharedState = TRKTWainShared{};
}

void TRKTWainParams::FillSourceListData() {
  if (SourceListFilled) return;
  SourceList.clear();
  RKTW_GetSourceList(SourceList, SharedState);
  // Set whatever the search found, so an empty list is remembered too and the slow device search
  // is not repeated at every call.
  SourceListFilled = true;
}

std::int32_t TRKTWainParams::GetSourceCount() {
  FillSourceListData();
  return static_cast<std::int32_t>(SourceList.size());
}

std::string TRKTWainParams::GetSourceName(std::int32_t Index) {
  FillSourceListData();
  if (Index < 0) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  if (Index >= static_cast<std::int32_t>(SourceList.size())) return {};
  return SourceList[Index].ProductName;
}

// Answers 0 both when the first source is the default and when there is no default or none
// matches, so 0 is no proof of a match.
std::int32_t TRKTWainParams::GetDefaultSource() {
  const std::string name = RKTW_GetDefaultSource(SharedState);
  FillSourceListData();
  if (name.empty()) return 0;
  for (std::size_t i = 0; i < SourceList.size(); ++i)
    if (BeginsWithNoCase(SourceList[i].ProductName, name)) return static_cast<std::int32_t>(i);
  return 0;
}

// An empty name matches the first source. When nothing matches, the selection stays as it was.
bool TRKTWainParams::SelectSourceByName(const std::string& Name) {
  FillSourceListData();
  for (std::size_t i = 0; i < SourceList.size(); ++i) {
    if (!BeginsWithNoCase(SourceList[i].ProductName, Name)) continue;
    // Reselecting the current source is skipped, which keeps its cached capabilities and any edits
    // made to them.
    if (static_cast<std::int32_t>(i) != SelectedSource) SetSelectedSource(static_cast<std::int32_t>(i));
    return true;
  }
  return false;
}

// The index is stored without a range check; SelectedSourceName answers an empty name for one
// outside the list.
void TRKTWainParams::SetSelectedSource(std::int32_t Index) {
  if (Index == SelectedSource) return;
  SelectedSource = Index;
  // The flag has to fall before the call below, which would otherwise return at once and keep the
  // previous source's values.
  CapabilitiesFilled = false;
  FillCapabilities();
}

void TRKTWainParams::FillCapabilities() {
  if (CapabilitiesFilled) return;
  // The false argument asks for reading only; Update passes true to send the changes as well.
  RKTW_GetCapabilities(*this, Capabilities, false, SharedState);
  // Set even if the device did not answer, so that a row of getters does not try to open it each
  // time. GetFromScanner asks again regardless of the flag.
  CapabilitiesFilled = true;
}

bool TRKTWainParams::GetFromScanner() {
  const bool answered = RKTW_GetCapabilities(*this, Capabilities, false, SharedState);
  CapabilitiesFilled = true;
  return answered;
}

bool TRKTWainParams::Update() {
  const bool answered = RKTW_GetCapabilities(*this, Capabilities, true, SharedState);
  CapabilitiesFilled = true;
  return answered;
}

// Generates the getters that share one pattern: fill the cache, then return the field. The list
// types are returned by reference, so edits made by the caller land in Capabilities itself, where
// the next session finds them.
#define RKTW_CACHED_GETTER(Type, Name) \
  Type TRKTWainParams::Get##Name() {   \
    FillCapabilities();                \
    return Capabilities.Name;          \
  }
RKTW_CACHED_GETTER(TRKDoubleList&, XResolution)
RKTW_CACHED_GETTER(TRKDoubleList&, YResolution)
RKTW_CACHED_GETTER(TRKDoubleList&, XScaling)
RKTW_CACHED_GETTER(TRKDoubleList&, YScaling)
RKTW_CACHED_GETTER(TRKDoubleList&, Contrast)
RKTW_CACHED_GETTER(TRKDoubleList&, Brightness)
RKTW_CACHED_GETTER(std::int32_t, Threshold)
RKTW_CACHED_GETTER(TRKIntegerList&, PixelType)
RKTW_CACHED_GETTER(double, Gamma)
RKTW_CACHED_GETTER(bool, FeederLoaded)
RKTW_CACHED_GETTER(bool, PaperDetectable)
RKTW_CACHED_GETTER(bool, DuplexSupported)
RKTW_CACHED_GETTER(double, PhysicalHeight)
RKTW_CACHED_GETTER(double, PhysicalWidth)
RKTW_CACHED_GETTER(bool, FeederEnabled)
RKTW_CACHED_GETTER(bool, AutoFeed)
RKTW_CACHED_GETTER(bool, DuplexEnabled)
RKTW_CACHED_GETTER(bool, AcquireFrameEnabled)
RKTW_CACHED_GETTER(TRKIntegerList&, Orientation)
RKTW_CACHED_GETTER(TRKIntegerList&, StandardSize)
RKTW_CACHED_GETTER(bool, Indicators)
#undef RKTW_CACHED_GETTER

double TRKTWainParams::GetAcquireFrame(std::int32_t Edge) {
  FillCapabilities();
  return Edge >= 0 && Edge < 4 ? Capabilities.AcquireFrame[Edge] : 0.0;
}

// Changes the record only, without asking the device; an edge outside 0 to 3 is ignored.
void TRKTWainParams::SetAcquireFrame(std::int32_t Edge, double Value) {
  if (Edge >= 0 && Edge < 4) Capabilities.AcquireFrame[Edge] = Value;
}

void TRKTWainParams::SetAppVersionInfo(const std::string& Text) { AppVersionInfo = Text.substr(0, kAppTextLength); }
void TRKTWainParams::SetAppManufacturer(const std::string& Text) { AppManufacturer = Text.substr(0, kAppTextLength); }
void TRKTWainParams::SetAppProductFamily(const std::string& Text) { AppProductFamily = Text.substr(0, kAppTextLength); }
void TRKTWainParams::SetAppProductName(const std::string& Text) { AppProductName = Text.substr(0, kAppTextLength); }

// The name goes straight to the log and is not kept in this record, so neither Assign nor
// SetDefaultParams affects it.
void TRKTWainParams::SetLogFile(const std::string& FileName) { RKTW_SetLogFile(FileName); }
std::string TRKTWainParams::GetLogFile() const { return RKTW_GetLogFile(); }

std::string TRKTWainParams::SelectedSourceName() {
  FillSourceListData();
  // SelectedSource may be out of range, as with index 0 on an empty list. The session passes the
  // resulting empty name to SANE.
  if (SelectedSource < 0 || SelectedSource >= static_cast<std::int32_t>(SourceList.size())) return {};
  return SourceList[SelectedSource].ProductName;
}

void TRKTWainParams::ClearError() {
  LastError = 0;
  LastErrorText.clear();
}
