#pragma once
// A shown form for one of the dialogs' controls, on a virtual clock that the test steps, and
// the comparison of a control's back bitmap with a golden image.
//
// Golden images are binary PPM files (rows from the top, red-green-blue), which any image
// tool shows. They are written, once and then checked in, by running the tests with
// TOLVANE_WRITE_GOLDEN=1; a test without its golden file fails.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Font.h"
#include "platform/ui/app/Forms.h"
#include "tests/support/FileBytes.h"
#include "tests/support/VirtualClockScope.h"

// A font that every Debian 12 machine of the project has (fonts-dejavu-core), so that
// labels are drawn alike everywhere.
inline TFont LabelFont() {
  TFont font;
  font.Name = "DejaVu Sans";
  font.Size = 8;
  font.Color = clBlack;
  return font;
}

inline std::string PpmBytes(TBitmap& bitmap) {
  std::string bytes = "P6\n" + std::to_string(bitmap.Width()) + " " + std::to_string(bitmap.Height()) + "\n255\n";
  for (int row = 0; row < bitmap.Height(); ++row) {
    const auto* bgr = static_cast<const std::uint8_t*>(bitmap.ScanLine(row));
    for (int x = 0; x < bitmap.Width(); ++x) {
      bytes += static_cast<char>(bgr[3 * x + 2]);
      bytes += static_cast<char>(bgr[3 * x + 1]);
      bytes += static_cast<char>(bgr[3 * x]);
    }
  }
  return bytes;
}

inline void ExpectMatchesGolden(TBitmap& bitmap, const std::string& name) {
  ASSERT_EQ(bitmap.PixelFormat(), pf24bit);
  const std::string path = std::string(GOLDEN_DIR) + "/" + name + ".ppm";
  const std::string actual = PpmBytes(bitmap);
  if (std::getenv("TOLVANE_WRITE_GOLDEN")) {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  const std::string expected = ReadFile(path);
  ASSERT_FALSE(expected.empty()) << path << " is missing; run with TOLVANE_WRITE_GOLDEN=1 to write it";
  EXPECT_TRUE(actual == expected) << "the picture differs from " << path;
}

constexpr TColor Rgb(int red, int green, int blue) { return red | green << 8 | blue << 16; }

// The colour of a back bitmap's pixel.
inline TColor PixelAt(TBitmap& bitmap, int x, int y) {
  const auto* bgr = static_cast<const std::uint8_t*>(bitmap.ScanLine(y)) + 3 * x;
  return bgr[2] | (bgr[1] << 8) | (bgr[0] << 16);
}

template <class Control>
class ControlFixture : public ::testing::Test {
 protected:
  ControlFixture() {
    form->SetBounds(0, 0, 700, 500);
    control->SetParent(form);
    form->Show();
  }

  VirtualClockScope clock;
  int argc = 1;
  char arg0[24] = "dialog_controls_tests";
  char* argv[2] = {arg0, nullptr};
  TApplication app{argc, argv};
  TForm* form = new TForm(&app);
  Control* control = new Control(form);
};
