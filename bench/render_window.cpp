// Drawing a zoomed 1920 x 1080 window of an 8000 x 6000 24-bit image into a 24-bit bitmap
// of the window's size: ours with RenderToTBitmap (nearest neighbour, tables built on every
// paint, solid background), the peer with QPainter::drawImage of the same source rectangle
// into a QImage of the same size. A Google Benchmark program; both sides draw in memory.
// Both are timed in their steady state, as a view repaints: each draws a few times untimed
// first, so that Qt has started the threads it draws on and both have touched their pages.
//
// Usage: render_window [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/toolkit/ImageRegionPainter.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/processing/rendering/RasterRendering.h"
#include "platform/gfx/Bitmap.h"
#include "raster_placement.h"

namespace {

constexpr std::int32_t kImageWidth = 8000;
constexpr std::int32_t kImageHeight = 6000;
constexpr std::int32_t kWindowWidth = 1920;
constexpr std::int32_t kWindowHeight = 1080;
constexpr double kZooms[] = {25, 100, 250};
constexpr int kUntimedDraws = 3;

struct Scene {
  Scene() {
    PlaceInMemory(image);
    image.Allocate(kImageWidth, kImageHeight, rk24RGB);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kImageWidth) * kImageHeight * 3);
    for (std::int32_t y = 0; y < kImageHeight; ++y) {
      std::uint8_t* row = image.GetScanLine(y);
      std::uint8_t* qrow = rgb.data() + static_cast<std::size_t>(y) * kImageWidth * 3;
      for (std::int32_t x = 0; x < kImageWidth; ++x) {
        const auto r = static_cast<std::uint8_t>(x * 7 + y), g = static_cast<std::uint8_t>(y * 3),
                   b = static_cast<std::uint8_t>(x ^ y);
        row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
        qrow[3 * x] = r, qrow[3 * x + 1] = g, qrow[3 * x + 2] = b;
      }
    }
    window.SetPixelFormat(pf24bit);
    window.SetSize(kWindowWidth, kWindowHeight);
    peer = std::make_unique<ImageRegionPainter>(rgb.data(), kImageWidth, kImageHeight, kWindowWidth, kWindowHeight);
  }
  TRKBitmap image;
  TBitmap window;
  std::unique_ptr<ImageRegionPainter> peer;
};

// The part of the image the window shows at that zoom (in %), from the middle.
TRect SourceAt(double zoom) {
  const auto w = static_cast<std::int32_t>(std::lround(kWindowWidth * 100 / zoom));
  const auto h = static_cast<std::int32_t>(std::lround(kWindowHeight * 100 / zoom));
  const std::int32_t x = (kImageWidth - w) / 2, y = (kImageHeight - h) / 2;
  return TRect{x, y, x + w, y + h};
}

Scene* gScene = nullptr;

void Ours(benchmark::State& state, double zoom) {
  const TRect s = SourceAt(zoom);
  const auto draw = [&] {
    TRenderRowPointers pointers;
    TRenderLookup columns, rows;
    RenderToTBitmap(&gScene->image, &gScene->window, pointers, columns, rows, nullptr, 0, 0, kWindowWidth,
                    kWindowHeight, s.Left, s.Top, s.Width(), s.Height(), false, true, 255, rfNone, true);
  };
  for (int i = 0; i < kUntimedDraws; ++i) draw();
  for (auto _ : state) draw();
}

void Peer(benchmark::State& state, double zoom) {
  const TRect s = SourceAt(zoom);
  const auto draw = [&] { gScene->peer->Draw(s, TRect{0, 0, kWindowWidth, kWindowHeight}); };
  for (int i = 0; i < kUntimedDraws; ++i) draw();
  for (auto _ : state) draw();
}

std::string ZoomName(double zoom) { return std::to_string(static_cast<int>(zoom)); }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Scene scene;
  gScene = &scene;
  for (double zoom : kZooms) {
    benchmark::RegisterBenchmark(("render_to_tbitmap/zoom:" + ZoomName(zoom)).c_str(), Ours, zoom)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("qt_drawimage/zoom:" + ZoomName(zoom)).c_str(), Peer, zoom)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
