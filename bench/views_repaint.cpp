// Laying out and repainting a single-image view beside a minimal Qt widget that draws the
// same part of the same image. A Google Benchmark program.
//
// An 8000 x 6000 24-bit image in a view whose client area is 1920 x 1080, scrolled to the
// middle, at 12.5, 33, 100 and 800 %. One iteration of ours is the view's Update (layout,
// bars, lookup tables, invalidation) and the repaint it asks for (the view draws the image
// into its back surface through the lookup tables and the window shows the surface). One
// iteration of the peer is a repaint of a widget whose paint event draws the same source
// rectangle of a QImage into the same target rectangle with QPainter::drawImage (nearest
// neighbour, as the view draws until filtered drawing exists). Both run offscreen.
//
// Prints, after Google Benchmark's table, one line per zoom: the two times per repaint and
// their ratio (ours / Qt).
//
// Usage: views_repaint [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/toolkit/DrawImagePeer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/ScreenMetrics.h"
#include "platform/ui/Forms.h"

namespace {

constexpr std::int32_t kImageWidth = 8000;
constexpr std::int32_t kImageHeight = 6000;
constexpr std::int32_t kClientWidth = 1920;
constexpr std::int32_t kClientHeight = 1080;
constexpr double kZooms[] = {12.5, 33, 100, 800};

struct Scene {
  Scene() {
    form = new TForm(Application);
    form->SetBounds(0, 0, kClientWidth + 100, kClientHeight + 100);
    view = new TRastekView(form);
    view->SetBorderStyle(bsNone);
    view->SetParent(form);
    view->SetBounds(0, 0, kClientWidth + kScrollBarSize, kClientHeight + kScrollBarSize);
    TRKBitmap* raster = view->GetRKBitmap();
    raster->Allocate(kImageWidth, kImageHeight, rk24RGB);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kImageWidth) * kImageHeight * 3);
    for (std::int32_t y = 0; y < kImageHeight; ++y) {
      std::uint8_t* row = raster->GetScanLine(y);
      std::uint8_t* qrow = rgb.data() + static_cast<std::size_t>(y) * kImageWidth * 3;
      for (std::int32_t x = 0; x < kImageWidth; ++x) {
        const std::uint8_t r = static_cast<std::uint8_t>(x * 7 + y);
        const std::uint8_t g = static_cast<std::uint8_t>(y * 3);
        const std::uint8_t b = static_cast<std::uint8_t>(x ^ y);
        row[3 * x] = b;
        row[3 * x + 1] = g;
        row[3 * x + 2] = r;
        qrow[3 * x] = r;
        qrow[3 * x + 1] = g;
        qrow[3 * x + 2] = b;
      }
    }
    form->Show();
    view->Update();
    peer = std::make_unique<DrawImagePeer>(rgb.data(), kImageWidth, kImageHeight, kClientWidth, kClientHeight);
    // Both windows exposed, so that a repaint really draws.
    Application->ProcessMessages();
  }

  // Zooms and scrolls the view to the middle of the image, and gives the peer its part.
  void Prepare(double zoom) {
    view->SetZoom(zoom);
    std::int32_t maxX = 0;
    std::int32_t maxY = 0;
    view->GetMaxViewXY(maxX, maxY);
    view->SetViewXY(maxX / 2, maxY / 2);
    view->Update();
    peer->Show(Rect(view->FirstCol, view->FirstRow, view->FirstCol + view->VisibleCols, view->FirstRow + view->VisibleRows),
               Rect(view->OffsetX, view->OffsetY, view->OffsetX + view->PaintWidth, view->OffsetY + view->PaintHeight));
  }

  TForm* form = nullptr;
  TRastekView* view = nullptr;
  std::unique_ptr<DrawImagePeer> peer;
};

Scene* gScene = nullptr;

void Ours(benchmark::State& state, double zoom) {
  gScene->Prepare(zoom);
  PaintEventCounter counter(*gScene->view);
  for (auto _ : state) {
    gScene->view->Update();
    gScene->view->TCustomControl::Update();
  }
  state.counters["shown"] = static_cast<double>(counter.Paints()) / static_cast<double>(state.iterations());
}

void Peer(benchmark::State& state, double zoom) {
  gScene->Prepare(zoom);
  const int before = gScene->peer->Paints();
  for (auto _ : state) gScene->peer->Repaint();
  state.counters["shown"] = static_cast<double>(gScene->peer->Paints() - before) / static_cast<double>(state.iterations());
}

// Keeps each run's time per iteration, to print the ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations > 0) seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }
  std::map<std::string, double> seconds;
};

std::string ZoomName(double zoom) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", zoom);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  benchmark::Initialize(&argc, argv);
  TApplication app(argc, argv);
  Scene scene;
  gScene = &scene;
  for (double zoom : kZooms) {
    benchmark::RegisterBenchmark(("view_update_repaint/zoom:" + ZoomName(zoom)).c_str(), Ours, zoom)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("qt_drawimage/zoom:" + ZoomName(zoom)).c_str(), Peer, zoom)->Unit(benchmark::kMillisecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (double zoom : kZooms) {
    const std::string name = ZoomName(zoom);
    const auto ours = reporter.seconds.find("view_update_repaint/zoom:" + name);
    const auto peer = reporter.seconds.find("qt_drawimage/zoom:" + name);
    if (ours == reporter.seconds.end() || peer == reporter.seconds.end()) continue;
    std::printf("zoom %6s %%: view %8.3f ms, Qt drawImage %8.3f ms, ratio %.2f\n", name.c_str(), ours->second * 1e3,
                peer->second * 1e3, ours->second / peer->second);
  }
  return 0;
}
