// The component's filters and effects: their undo captions, the pixel formats each accepts,
// and the undo entry that stays when the worker then changes nothing.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/processing/component/RastekProc.h"
#include "tests/imaging/processing/filters/FilterTestRasters.h"

namespace {

// Describes one run of an operation and what it must leave behind; a single parameterised test
// carries out the whole table. For each case it builds a small raster in the given format, hands
// it to a component, runs the operation, and compares undo list and pixel bytes with the
// expectation. The flags saved and changed are separate because an operation can be accepted, save
// its entry and still alter nothing. A last test checks that Undo brings the blurred bytes back.
struct OperationCase {
  const char* name;
  std::function<void(TRastekProc&)> run;
  // Left empty where no entry is expected, since it is then not compared.
  std::string caption;
  TRKPixelFormat format;
  bool saved;    // an undo entry is left
  bool changed;  // the pixels of the busy picture change
};

class FilterOperation : public ::testing::TestWithParam<OperationCase> {};

TEST_P(FilterOperation, CaptionFormatAndEffect) {
  const OperationCase& c = GetParam();
  TRKBitmap raster;
  // Noise is made only as 24-bit or 8-bit. For another format the raster is reallocated at the
  // same size in the next step and the noise is dropped.
  filter_test::MakeNoise(raster, 12, 9, 3, c.format == rk24RGB ? rk24RGB : rk8g);
  if (c.format != rk24RGB && c.format != rk8g) raster.Allocate(12, 9, c.format);
  const auto before = filter_test::PixelBytes(raster);
  // Declared after the raster, so it is destroyed first and never outlives the pixels it works on.
  TRastekProc proc(nullptr);
  proc.SetRKBitmap(&raster);
  c.run(proc);
  // A failed count ends the test here, before a caption is read from an entry that may not exist.
  ASSERT_EQ(proc.UndoCount(), c.saved ? 1 : 0);
  if (c.saved) {
    EXPECT_EQ(proc.UndoCaptions(0), c.caption);
  }
  // The 1-bit raster holds no noise, so its bytes would say nothing about the effect; changed is
  // not looked at for it.
  if (c.format == rk24RGB || c.format == rk8g) {
    EXPECT_EQ(filter_test::PixelBytes(raster) != before, c.changed);
  }
}

// Blur 2.5 and Blur 1 show that whole numbers lose their decimals in the caption. Closing 0 and a
// wave of amplitude 0 are accepted and saved although they change nothing, whereas a refused
// format or an unknown preset saves nothing. The name becomes part of the test's name, so it must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Operations, FilterOperation,
    ::testing::Values(
        OperationCase{"FilterPreset", [](TRastekProc& p) { p.ApplyFilterPreset(fpBlur); }, "ApplyFilter", rk24RGB,
                      true, true},
        OperationCase{"FilterOnGrey", [](TRastekProc& p) { p.ApplyFilterPreset(fpBlur); }, "", rk8g, false, false},
        OperationCase{"UnknownPreset",
                      [](TRastekProc& p) { p.ApplyFilterPreset(static_cast<TRKFilterPresets>(9)); }, "", rk24RGB,
                      false, false},
        OperationCase{"Blur", [](TRastekProc& p) { p.Blur(2.5); }, "Blur 2.5", rk24RGB, true, true},
        OperationCase{"BlurOnGrey", [](TRastekProc& p) { p.Blur(1); }, "Blur 1", rk8g, true, true},
        OperationCase{"BlurOnOneBit", [](TRastekProc& p) { p.Blur(1); }, "", rk1g, false, false},
        OperationCase{"Maximum", [](TRastekProc& p) { p.Maximum(3); }, "Maximum 3", rk24RGB, true, true},
        OperationCase{"MinimumOnGrey", [](TRastekProc& p) { p.Minimum(1); }, "Minimum 1", rk8g, true, false},
        OperationCase{"Opening", [](TRastekProc& p) { p.Opening(1); }, "Opening 1", rk24RGB, true, true},
        OperationCase{"ClosingOfNothing", [](TRastekProc& p) { p.Closing(0); }, "Closing 0", rk24RGB, true, false},
        OperationCase{"ShadowOnOneBit", [](TRastekProc& p) { p.AddSoftShadow(1, 1, 1, true, 0); }, "AddSoftShadow",
                      rk1g, true, false},
        OperationCase{"BumpMapping", [](TRastekProc& p) { p.BumpMapping(5, 5, 9, 9, 50, TRGB{0, 0, 255}); },
                      "BumpMapping", rk24RGB, true, true},
        OperationCase{"BumpMappingOnGrey", [](TRastekProc& p) { p.BumpMapping(5, 5, 9, 9, 50, TRGB{0, 0, 255}); },
                      "", rk8g, false, false},
        OperationCase{"Lens", [](TRastekProc& p) { p.Lens(6, 4, 10, 8, 2); }, "Lens", rk24RGB, true, true},
        OperationCase{"WaveWithoutAmplitude", [](TRastekProc& p) { p.Wave(0, 5, 0, false); }, "Wave", rk24RGB, true,
                      false},
        OperationCase{"WaveOnGrey", [](TRastekProc& p) { p.Wave(2, 5, 0, false); }, "", rk8g, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilterOperationUndo, BlurComesBack) {
  TRKBitmap raster;
  filter_test::MakeNoise(raster, 20, 10, 6);
  const auto before = filter_test::PixelBytes(raster);
  TRastekProc proc(nullptr);
  proc.SetRKBitmap(&raster);
  proc.Blur(3);
  // Without this check the test would also pass if neither Blur nor Undo did anything.
  ASSERT_NE(filter_test::PixelBytes(raster), before);
  proc.Undo();
  EXPECT_EQ(filter_test::PixelBytes(raster), before);
}

}  // namespace
