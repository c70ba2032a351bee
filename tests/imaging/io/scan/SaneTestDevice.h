#pragma once
// SANE's `test` backend as the only scanner the tests see: a private configuration folder
// that loads that backend alone, with the defaults the test asks for, named by
// SANE_CONFIG_DIR before the library loads. scanimage run with the same folder scans the
// same pictures, so its output is the outside truth for our transfers.

#include <stdlib.h>

#include <string>

#include <sane/sane.h>

#include "imaging/io/scan/ScanParams.h"
#include "tests/support/ImageTools.h"

// The settings the tests scan with: 20 x 30 mm from the top left at 50 dpi; scanimage's
// equivalent is kScanimageArea.
inline void AskForTestArea(TRKTWainParams& Params, std::int32_t PixelType) {
  Params.GetXResolution().SetCurrentValue(50);
  Params.GetPixelType().SetCurrentValue(PixelType);
  Params.SetAcquireFrameEnabled(true);
  Params.SetAcquireFrame(0, 0);
  Params.SetAcquireFrame(1, 0);
  Params.SetAcquireFrame(2, 20 / 25.4);
  Params.SetAcquireFrame(3, 30 / 25.4);
}
inline const std::string kScanimageArea = " --resolution 50 -l 0 -t 0 -x 20 -y 30";

// For tests that stop a page half-way: 200 x 200 mm at 100 dpi, far more than a pipe holds.
// The test device writes its page from a thread of its own, which stops in its write
// (DeferredCancel.cpp).
inline void AskForLargeArea(TRKTWainParams& Params) {
  AskForTestArea(Params, TWPT_RGB);
  Params.GetXResolution().SetCurrentValue(100);
  Params.SetAcquireFrame(2, 200 / 25.4);
  Params.SetAcquireFrame(3, 200 / 25.4);
}

class SaneTestDevice {
 public:
  // Lines of test.conf after the defaults, e.g. "select-fd true".
  explicit SaneTestDevice(const std::string& ExtraConf = "") {
    image_tools::WriteFile(ConfigPath("dll.conf"), "test\n");
    Configure(ExtraConf);
    ::setenv("SANE_CONFIG_DIR", ConfigPath("").c_str(), 1);
    ::unsetenv("SANE_DEFAULT_DEVICE");
  }
  // Replaces the lines after the defaults; the backend reads them when the library is next
  // initialised.
  static void Configure(const std::string& ExtraConf) {
    image_tools::WriteFile(ConfigPath("test.conf"),
                           "number_of_devices 2\ntest-picture \"Color pattern\"\n" + ExtraConf + "\n");
  }

  // Scans with scanimage and the given options into a PPM; empty when it fails. scanimage
  // stops the device's writer thread asynchronously (see DeferredCancel.cpp) and now and
  // then hangs for good as the page ends: such a run is stopped and tried again.
  image_tools::RgbaImage ScanImage(const std::string& Device, const std::string& Options) const {
    if (!dir_.Run("for try in 1 2 3; do SANE_CONFIG_DIR='" + ConfigPath("") + "' timeout -s KILL 60 scanimage -d " +
                  Device + " " + Options + " --format=pnm > scan.pnm && break; done && ppmtoppm < scan.pnm > scan.ppm"))
      return {};
    return image_tools::ReadNetpbm(dir_ / "scan.ppm");
  }
  // Whether SANE lists a device of the test backend with this configuration.
  static bool Installed() {
    static const bool installed = [] {
      SANE_Int version = 0;
      if (sane_init(&version, nullptr) != SANE_STATUS_GOOD) return false;
      const SANE_Device** devices = nullptr;
      bool found = false;
      if (sane_get_devices(&devices, SANE_TRUE) == SANE_STATUS_GOOD)
        for (; devices && *devices; ++devices) found = found || std::string((*devices)->name).rfind("test:", 0) == 0;
      sane_exit();
      return found;
    }();
    return installed;
  }
  std::string Log() const { return dir_.Log(); }
  // A file of the test's own.
  std::string Path(const std::string& Name) const { return dir_ / Name; }
  // SANE finds its configuration folder once per process and keeps it, also across
  // reloads of the library: every test of a process configures the same folder.
  static std::string ConfigPath(const std::string& Name) {
    static const image_tools::ToolDir config;
    return config / Name;
  }

 private:
  image_tools::ToolDir dir_;
};
