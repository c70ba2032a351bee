#pragma once
// SANE's `test` backend as the only scanner the tests see: a private configuration folder
// that loads that backend alone, with the defaults the test asks for, named by
// SANE_CONFIG_DIR before the library loads. scanimage run with the same folder scans the
// same pictures, so its output is the outside truth for our transfers.

#include <stdlib.h>

#include <string>

#include "tests/support/ImageTools.h"

class SaneTestDevice {
 public:
  // Lines of test.conf after the defaults, e.g. "select-fd true".
  explicit SaneTestDevice(const std::string& ExtraConf = "") {
    image_tools::WriteFile(dir_ / "dll.conf", "test\n");
    image_tools::WriteFile(dir_ / "test.conf",
                           "number_of_devices 2\ntest-picture \"Color pattern\"\n" + ExtraConf + "\n");
    ::setenv("SANE_CONFIG_DIR", (dir_ / "").c_str(), 1);
    ::unsetenv("SANE_DEFAULT_DEVICE");
  }

  // Scans with scanimage and the given options into a PPM; empty when it fails.
  image_tools::RgbaImage ScanImage(const std::string& Device, const std::string& Options) const {
    if (!dir_.Run("SANE_CONFIG_DIR='" + (dir_ / "") + "' scanimage -d " + Device + " " + Options +
                  " --format=pnm > scan.pnm && ppmtoppm < scan.pnm > scan.ppm"))
      return {};
    return image_tools::ReadNetpbm(dir_ / "scan.ppm");
  }
  std::string Log() const { return dir_.Log(); }
  std::string Path(const std::string& Name) const { return dir_ / Name; }

 private:
  image_tools::ToolDir dir_;
};
