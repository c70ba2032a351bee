#include "imaging/processing/morphology/MorphFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "imaging/model/support/PixelFunctions.h"
#include "tests/imaging/processing/filters/FilterTestRasters.h"
#include "tests/support/RasterStorage.h"

using filter_test::GreyRows;
using filter_test::MakeGrey;
using filter_test::ReadGrey;

namespace {

GreyRows Morphed(const GreyRows& in, std::int32_t window, std::int32_t op) {
  TRKBitmap b;
  MakeGrey(b, in);
  _MorphFilter(&b, window, op, 0, 0, b.Width, b.Height, nullptr, nullptr);
  return ReadGrey(b);
}

// One pass over the rectangle x1 .. x2 - 1, y1 .. y2 - 1 as plainly as it can be put: the
// whole window scanned for every pixel, its neighbours' positions cut to the rectangle.
void PlainPass(TRKBitmap& b, std::int32_t w, bool maximum, std::int32_t x1, std::int32_t y1, std::int32_t x2,
               std::int32_t y2) {
  TRKBitmap before;
  before.Assign(&b);
  std::vector<std::int32_t> grey(static_cast<std::size_t>(b.Width) * static_cast<std::size_t>(b.Height));
  const auto greyAt = [&](std::int32_t x, std::int32_t y) -> std::int32_t& {
    return grey[static_cast<std::size_t>(y) * static_cast<std::size_t>(b.Width) + static_cast<std::size_t>(x)];
  };
  for (std::int32_t y = 0; y < b.Height; ++y)
    for (std::int32_t x = 0; x < b.Width; ++x) greyAt(x, y) = _RGBToGray(before.GetPixels_rk24RGB(x, y));
  for (std::int32_t r = y1; r < y2; ++r)
    for (std::int32_t c = x1; c < x2; ++c) {
      std::int32_t best = maximum ? 0 : 255, br = r, bc = c;
      for (std::int32_t dr = -w; dr <= w; ++dr)
        for (std::int32_t dc = -w; dc <= w; ++dc) {
          const std::int32_t nr = std::clamp(r + dr, y1, y2 - 1), nc = std::clamp(c + dc, x1, x2 - 1);
          const std::int32_t g = greyAt(nc, nr);
          if (maximum ? g > best : g < best) {
            best = g;
            br = nr;
            bc = nc;
          }
        }
      b.SetPixels_rk24RGB(c, r, before.GetPixels_rk24RGB(bc, br));
    }
}

// The whole operation over the rectangle, pass by pass.
void PlainMorph(TRKBitmap& b, std::int32_t w, std::int32_t op, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                std::int32_t y2) {
  const bool firstMaximum = op == rkmoMaximum || op == rkmoClosing;
  PlainPass(b, w, firstMaximum, x1, y1, x2, y2);
  if (op >= rkmoOpening) PlainPass(b, w, !firstMaximum, x1, y1, x2, y2);
}

// Colours of few grey levels, so that windows hold many ties between different colours.
void MakeTiedNoise(TRKBitmap& b, std::int32_t width, std::int32_t height, std::uint32_t seed) {
  filter_test::MakeNoise(b, width, height, seed);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      const TRGB p = b.GetPixels_rk24RGB(x, y);
      // Greys 0 and 1 from many colours, and four levels of green.
      if (p.r & 1)
        b.SetPixels_rk24RGB(x, y, CreateRGB(p.r & 3, 0, p.b % 13));
      else
        b.SetPixels_rk24RGB(x, y, CreateRGB(0, static_cast<std::uint8_t>((p.g & 3) * 60), p.b & 1));
    }
}

}  // namespace

TEST(MorphFilter, MaximumAndMinimumOnGreyPictures) {
  const GreyRows dot = {{0, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 90}};
  EXPECT_EQ(Morphed(dot, 1, rkmoMaximum), (GreyRows{{200, 200, 200, 0}, {200, 200, 200, 0}, {200, 200, 200, 90}, {0, 0, 90, 90}}));
  EXPECT_EQ(Morphed(dot, 1, rkmoMinimum), GreyRows(4, std::vector<int>(4, 0)));
  EXPECT_EQ(Morphed(dot, 1, rkmoOpening), GreyRows(4, std::vector<int>(4, 0)));
  // The grown dot touches the border, where the edge repeats, so closing keeps that part.
  EXPECT_EQ(Morphed(dot, 1, rkmoClosing), (GreyRows{{200, 200, 0, 0}, {200, 200, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 90}}));
  for (std::int32_t w : {0, -1}) EXPECT_EQ(Morphed(dot, w, rkmoMaximum), dot) << w;
  EXPECT_EQ(Morphed(dot, 1, 4), dot);
  const GreyRows white(3, std::vector<int>(3, 255));
  EXPECT_EQ(Morphed(white, 2, rkmoMinimum), white);
}

TEST(MorphFilter, TheFirstPixelInWindowOrderWins) {
  // Same grey, different colours: upper rows first, then left columns.
  TRKBitmap b;
  b.Allocate(3, 3, rk24RGB);
  const TRGB green = CreateRGB(0, 100, 0), bluish = CreateRGB(0, 99, 12);
  ASSERT_EQ(_RGBToGray(green), _RGBToGray(bluish));
  b.SetPixels_rk24RGB(2, 0, bluish);
  b.SetPixels_rk24RGB(0, 1, green);
  _MorphFilter(&b, 1, rkmoMaximum, 0, 0, 3, 3, nullptr, nullptr);
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(1, 1), bluish));
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(0, 0), green));
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(1, 2), green));
  // Grey 0 everywhere: nothing beats the start, every pixel keeps its colour.
  b.SetPixels_rk24RGB(0, 0, CreateRGB(0, 0, 7));
  b.SetPixels_rk24RGB(1, 0, CreateRGB(2, 0, 0));
  b.FillRect(2, 0, 2, 2, 0);
  b.FillRect(0, 1, 1, 2, 0);
  _MorphFilter(&b, 1, rkmoMaximum, 0, 0, 3, 3, nullptr, nullptr);
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(0, 0), CreateRGB(0, 0, 7)));
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(1, 0), CreateRGB(2, 0, 0)));
  EXPECT_TRUE(EqualRGB(b.GetPixels_rk24RGB(2, 0), CreateRGB(0, 0, 0)));
}

TEST(MorphFilter, TheRectangleIsItsOwnWorld) {
  TRKBitmap b;
  MakeGrey(b, {{255, 255, 255, 255}, {255, 10, 20, 255}, {255, 30, 40, 255}, {255, 255, 255, 255}});
  _MorphFilter(&b, 1, rkmoMaximum, 1, 1, 3, 3, nullptr, nullptr);
  EXPECT_EQ(ReadGrey(b), (GreyRows{{255, 255, 255, 255}, {255, 40, 40, 255}, {255, 40, 40, 255}, {255, 255, 255, 255}}));
  // A window of any size beyond the rectangle is the rectangle.
  MakeGrey(b, {{1, 2, 3}, {4, 5, 6}});
  _MorphFilter(&b, INT_MAX, rkmoMinimum, 0, 0, 3, 2, nullptr, nullptr);
  EXPECT_EQ(ReadGrey(b), (GreyRows{{1, 1, 1}, {1, 1, 1}}));
}

TEST(MorphFilter, AgreesWithAPlainWindowScan) {
  struct Case {
    std::int32_t window, op;
  } cases[] = {{1, rkmoMaximum}, {2, rkmoMinimum}, {3, rkmoOpening}, {1, rkmoClosing}, {7, rkmoMaximum}};
  for (const Case& c : cases) {
    TRKBitmap ours, plain;
    MakeTiedNoise(ours, 97, 61, static_cast<std::uint32_t>(c.window * 10 + c.op));
    plain.Assign(&ours);
    _MorphFilter(&ours, c.window, c.op, 0, 0, ours.Width, ours.Height, nullptr, nullptr);
    PlainMorph(plain, c.window, c.op, 0, 0, plain.Width, plain.Height);
    EXPECT_EQ(filter_test::PixelBytes(ours), filter_test::PixelBytes(plain)) << c.window << " " << c.op;
  }
}

TEST(MorphFilter, AgreesWithAPlainWindowScanOnEveryShape) {
  // Odd sizes, single rows and columns, and widths that are no multiple of any vector; the
  // rectangle either the whole picture or cut from it on every side (where the pixels
  // around it must stay as they are), or running past its right and bottom edges.
  struct Shape {
    const char* name;
    std::int32_t width, height, x1, y1, x2, y2;
  } shapes[] = {
      {"one pixel", 1, 1, 0, 0, 1, 1},         {"one row", 19, 1, 0, 0, 19, 1},
      {"one column", 1, 23, 0, 0, 1, 23},      {"small", 5, 3, 0, 0, 5, 3},
      {"odd", 37, 21, 0, 0, 37, 21},           {"tall", 9, 45, 0, 0, 9, 45},
      {"cut inside", 35, 29, 3, 5, 32, 22},    {"one row cut", 40, 7, 6, 3, 33, 4},
      {"past the edges", 27, 19, 4, 2, 99, 99}, {"many rows", 21, 150, 0, 0, 21, 150},
      {"many rows cut", 30, 161, 2, 7, 27, 159},
  };
  std::uint32_t seed = 1;
  for (const Shape& s : shapes)
    for (std::int32_t window = 0; window <= 9; ++window)
      for (std::int32_t op : {rkmoMaximum, rkmoMinimum, rkmoOpening, rkmoClosing}) {
        TRKBitmap ours, plain;
        MakeTiedNoise(ours, s.width, s.height, ++seed);
        plain.Assign(&ours);
        _MorphFilter(&ours, window, op, s.x1, s.y1, s.x2, s.y2, nullptr, nullptr);
        PlainMorph(plain, window, op, s.x1, s.y1, std::min(s.x2, s.width), std::min(s.y2, s.height));
        ASSERT_EQ(filter_test::PixelBytes(ours), filter_test::PixelBytes(plain))
            << s.name << ", window " << window << ", op " << op;
      }
}

TEST(MorphFilter, EveryWayOfRunningTheRowsGivesThePlainResult) {
  // Memory storage runs rows on threads, with a progress event in bands; file storage runs
  // them on one thread, with a progress event one row at a time. Windows reach past many
  // rows.
  struct Way {
    const char* name;
    model_test::Storage storage;
    bool progress;
  } ways[] = {{"memory", model_test::Storage::Memory, false},
              {"memory, progress", model_test::Storage::Memory, true},
              {"file", model_test::Storage::File, false},
              {"file, progress", model_test::Storage::File, true}};
  struct Case {
    std::int32_t window, op;
  } cases[] = {{2, rkmoClosing}, {37, rkmoMaximum}, {50, rkmoMinimum}};
  for (const Case& c : cases) {
    TRKBitmap plain;
    MakeTiedNoise(plain, 19, 301, static_cast<std::uint32_t>(c.window));
    PlainMorph(plain, c.window, c.op, 0, 3, 19, 300);
    for (const Way& w : ways) {
      TRKBitmap ours;
      model_test::Place(ours, w.storage);
      MakeTiedNoise(ours, 19, 301, static_cast<std::uint32_t>(c.window));
      std::int32_t reports = 0;
      TRKProgressEvent progress;
      if (w.progress) progress = [&](TObject*, std::int32_t) { ++reports; };
      _MorphFilter(&ours, c.window, c.op, 0, 3, 19, 300, progress, nullptr);
      EXPECT_EQ(filter_test::PixelBytes(ours), filter_test::PixelBytes(plain)) << w.name << ", window " << c.window;
      EXPECT_EQ(reports, w.progress ? 297 * (c.op >= rkmoOpening ? 2 : 1) : 0) << w.name;
    }
  }
}

TEST(MorphFilter, OpeningReportsBothPasses) {
  TRKBitmap b;
  b.Allocate(3, 10, rk24RGB);
  std::vector<std::int32_t> seen;
  _MorphFilter(&b, 1, rkmoOpening, 0, 0, 3, 10, [&](TObject*, std::int32_t p) { seen.push_back(p); }, nullptr);
  EXPECT_EQ(seen, (std::vector<std::int32_t>{5, 10, 15, 21, 26, 31, 36, 42, 47, 52,
                                             57, 63, 68, 73, 78, 84, 89, 94, 100, 105}));
}

TEST(MorphFilter, SameBytesInEveryStorageAndOnThreads) {
  TRKBitmap memory, file;
  model_test::Place(memory, model_test::Storage::Memory);
  model_test::Place(file, model_test::Storage::File);
  MakeTiedNoise(memory, 211, 307, 4);
  MakeTiedNoise(file, 211, 307, 4);
  _MorphFilter(&memory, 2, rkmoClosing, 5, 9, 200, 300, nullptr, nullptr);
  _MorphFilter(&file, 2, rkmoClosing, 5, 9, 200, 300, nullptr, nullptr);
  EXPECT_EQ(filter_test::PixelBytes(memory), filter_test::PixelBytes(file));
}

TEST(MorphFilter, OtherFormatsAreLeftAlone) {
  TRKBitmap b;
  MakeGrey(b, {{0, 200, 0}}, rk8g);
  _MorphFilter(&b, 1, rkmoMaximum, 0, 0, 3, 1, nullptr, nullptr);
  EXPECT_EQ(ReadGrey(b), (GreyRows{{0, 200, 0}}));
}
