#pragma once
// What an I/O component knows about scanning: the sources (SANE devices), which one is
// selected, a cache of its capabilities (SANE options, in the units the component speaks:
// dots per inch and inches), the settings the next acquisition sends, the identity of the
// application, the last error and the state that successive sessions share.
//
// Capabilities are read on first use and after the selection changes. The list-valued ones
// are edited through the returned lists; their changed flags say what the next session
// sends to the device.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "imaging/model/containers/RKList.h"
#include "platform/rtl/objects/Classes.h"

// A source as the device list names it.
struct TRKTWIdentity {
  // The device name that selects it (e.g. "test:0").
  std::string ProductName;
  std::string Manufacturer;
  std::string ProductFamily;
};

constexpr std::int32_t TWPT_BW = 0, TWPT_GRAY = 1, TWPT_RGB = 2;

struct TRKTWSourceCaps {
  TRKTWSourceCaps() = default;
  TRKTWSourceCaps(const TRKTWSourceCaps&) = delete;
  TRKTWSourceCaps& operator=(const TRKTWSourceCaps&) = delete;
  void Assign(const TRKTWSourceCaps& Source);
  void SetDefaults(bool FeederOwner);

  TRKDoubleList XResolution, YResolution;
  TRKDoubleList XScaling, YScaling;
  TRKIntegerList PixelType;
  double Gamma = 2.2;
  double PhysicalHeight = 0, PhysicalWidth = 0;
  bool FeederEnabled = false;
  TRKIntegerList Orientation;
  bool Indicators = true;
  // Left, top, right, bottom, in inches.
  double AcquireFrame[4] = {0, 0, 0, 0};
  bool BufferedTransfer = true;
  bool FileTransfer = false;
  bool DuplexEnabled = false;
  bool AcquireFrameEnabled = false;
  bool FeederLoaded = false;
  bool DuplexSupported = false;
  bool PaperDetectable = false;
  TRKDoubleList Contrast, Brightness;
  std::int32_t Threshold = 128;
  bool UndefinedImageSize = false;
  TRKIntegerList StandardSize;
  bool AutoFeed = false;
};

// Kept between sessions: whether this record holds a reference on the loaded SANE library,
// and how to end the non-modal session that runs on it (empty when none runs).
struct TRKTWainShared {
  bool Loaded = false;
  std::function<void()> EndNonModal;
};

class TRKTWainParams : public TObject {
 public:
  // A multi-image component scans from the feeder by default.
  explicit TRKTWainParams(TComponent* Owner, bool FeederOwner = false);
  ~TRKTWainParams() override;
  TRKTWainParams(const TRKTWainParams&) = delete;
  TRKTWainParams& operator=(const TRKTWainParams&) = delete;

  void SetDefaultParams();
  void Assign(const TRKTWainParams& Source);
  void FreeResources();

  void FillSourceListData();
  std::int32_t GetSourceCount();
  // Empty at or beyond the count; a negative index raises EListError.
  std::string GetSourceName(std::int32_t Index);
  std::int32_t GetDefaultSource();
  // The first source whose name begins with Name, without regard to case.
  bool SelectSourceByName(const std::string& Name);
  void SetSelectedSource(std::int32_t Index);
  std::int32_t GetSelectedSource() const { return SelectedSource; }

  void FillCapabilities();
  bool GetFromScanner();
  // Sends the changed settings and reads everything back.
  bool Update();

  TRKDoubleList& GetXResolution();
  TRKDoubleList& GetYResolution();
  TRKDoubleList& GetXScaling();
  TRKDoubleList& GetYScaling();
  TRKDoubleList& GetContrast();
  TRKDoubleList& GetBrightness();
  std::int32_t GetThreshold();
  TRKIntegerList& GetPixelType();
  double GetGamma();
  bool GetFeederLoaded();
  bool GetPaperDetectable();
  bool GetDuplexSupported();
  double GetPhysicalHeight();
  double GetPhysicalWidth();
  bool GetFeederEnabled();
  bool GetAutoFeed();
  bool GetDuplexEnabled();
  bool GetAcquireFrameEnabled();
  TRKIntegerList& GetOrientation();
  TRKIntegerList& GetStandardSize();
  bool GetIndicators();
  // Edge 0 left, 1 top, 2 right, 3 bottom; another edge gives 0.
  double GetAcquireFrame(std::int32_t Edge);

  bool GetUndefinedImageSize() const { return Capabilities.UndefinedImageSize; }
  bool GetBufferedTransfer() const { return Capabilities.BufferedTransfer; }
  bool GetFileTransfer() const { return Capabilities.FileTransfer; }

  void SetThreshold(std::int32_t Value) { Capabilities.Threshold = Value; }
  void SetFeederEnabled(bool Value) { Capabilities.FeederEnabled = Value; }
  void SetAutoFeed(bool Value) { Capabilities.AutoFeed = Value; }
  void SetUndefinedImageSize(bool Value) { Capabilities.UndefinedImageSize = Value; }
  void SetDuplexEnabled(bool Value) { Capabilities.DuplexEnabled = Value; }
  void SetAcquireFrameEnabled(bool Value) { Capabilities.AcquireFrameEnabled = Value; }
  void SetIndicators(bool Value) { Capabilities.Indicators = Value; }
  void SetAcquireFrame(std::int32_t Edge, double Value);
  void SetBufferedTransfer(bool Value) { Capabilities.BufferedTransfer = Value; }
  void SetFileTransfer(bool Value) { Capabilities.FileTransfer = Value; }

  // Each keeps the first 32 characters.
  void SetAppVersionInfo(const std::string& Text);
  void SetAppManufacturer(const std::string& Text);
  void SetAppProductFamily(const std::string& Text);
  void SetAppProductName(const std::string& Text);

  void SetLogFile(const std::string& FileName);
  std::string GetLogFile() const;

  // The product name of the selected source; empty when the list has none at that index.
  std::string SelectedSourceName();
  // Clears LastError and LastErrorText.
  void ClearError();

  TComponent* Owner;
  bool ShowSourceDialog = true;
  std::vector<TRKTWIdentity> SourceList;
  std::int32_t SelectedSource = 0;
  bool SourceListFilled = false;
  bool CapabilitiesFilled = false;
  TRKTWSourceCaps Capabilities;
  std::string AppVersionInfo, AppManufacturer, AppProductFamily, AppProductName;
  bool MinimalNegotiation = false;
  TRKTWainShared SharedState;
  std::int32_t LastError = 0;
  std::string LastErrorText;

 private:
  bool feederOwner_;
};
