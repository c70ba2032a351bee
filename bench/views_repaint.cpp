// Laying out and repainting a single-image view beside a minimal Qt widget that draws the
// same part of the same image. A Google Benchmark program.
//
// An 8000 x 6000 24-bit image in a view whose client area is 1920 x 1080, at 12.5, 33, 100
// and 800 %. Two cases per zoom:
// - repaint: scrolled to the middle, one iteration of ours is the view's Update (layout,
//   bars, lookup tables) and the repaint it asks for: the view renders background and image
//   into its back buffer (of the surface's 32-bit format), copies that onto the control's
//   surface and the window shows it;
// - pan: one iteration scrolls the view by 48 x 32 client pixels (back and forth across
//   the middle of the image), which renders and shows the new part at once.
// One iteration of the peer is a repaint of a widget whose paint event draws the same source
// rectangle of a QImage into the same target rectangle with QPainter::drawImage (nearest
// neighbour, as the view draws without a zoom filter); for panning it steps through the
// rectangles the view showed. The peer's widget has the view's two scroll bars beside it,
// and when panning they move to the view's positions at every step, as the view's do: the
// toolkit repaints both with the frame. Both run offscreen.
//
// The view renders and copies its back buffer in bands on up to ParallelRowsMaxThreads()
// threads (one per processor, at most eight); Qt's drawImage uses its own thread pool.
//
// Prints, after Google Benchmark's table, the view's thread count and one line per case:
// the two times per frame and their ratio (ours / Qt).
//
// Usage: views_repaint [--benchmark_... flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/RatioReporter.h"
#include "bench/toolkit/DrawImagePeer.h"
#include "imaging/model/raster/RKBitmap.h"
#include "imaging/views/single/RastekView.h"
#include "platform/gfx/ScreenMetrics.h"
#include "platform/rtl/threads/ParallelRows.h"
#include "platform/ui/app/Forms.h"

namespace {

constexpr std::int32_t kImageWidth = 8000;
constexpr std::int32_t kImageHeight = 6000;
constexpr std::int32_t kClientWidth = 1920;
constexpr std::int32_t kClientHeight = 1080;
constexpr double kZooms[] = {12.5, 33, 100, 800};
// A pan step in client pixels, and the number of steps before the way turns back.
constexpr std::int32_t kPanStepX = 48;
constexpr std::int32_t kPanStepY = 32;
constexpr int kPanSteps = 16;

struct Frame {
  std::int32_t viewX, viewY;
  TRect source, target;
};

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
    peer = std::make_unique<DrawImagePeer>(rgb.data(), kImageWidth, kImageHeight, kClientWidth, kClientHeight,
                                           kScrollBarSize);
    // Both windows exposed, so that a repaint really draws.
    Application->ProcessMessages();
  }

  // Zooms and scrolls the view to the middle of the image, and gives the peer its part.
  void Prepare(double zoom) {
    view->SetZoom(zoom);
    view->GetMaxViewXY(maxX, maxY);
    view->SetViewXY(maxX / 2, maxY / 2);
    view->Update();
    ShowOnPeer(Current());
  }

  void ShowOnPeer(const Frame& frame) {
    peer->Show(frame.source, frame.target);
    peer->SetScrollPositions(frame.viewX, maxX, frame.viewY, maxY);
  }

  Frame Current() const {
    return {view->ViewX, view->ViewY,
            Rect(view->FirstCol, view->FirstRow, view->FirstCol + view->VisibleCols, view->FirstRow + view->VisibleRows),
            Rect(view->OffsetX, view->OffsetY, view->OffsetX + view->PaintWidth, view->OffsetY + view->PaintHeight)};
  }

  // The frames of one round of panning from the middle, out and back; the view ends where
  // it began.
  std::vector<Frame> PanRound(double zoom) {
    Prepare(zoom);
    std::vector<Frame> frames;
    for (int direction : {1, -1}) {
      for (int i = 0; i < kPanSteps; ++i) {
        view->SetViewXY(view->ViewX + direction * kPanStepX, view->ViewY + direction * kPanStepY);
        frames.push_back(Current());
      }
    }
    return frames;
  }

  TForm* form = nullptr;
  TRastekView* view = nullptr;
  // The view's scroll limits at the zoom last prepared.
  std::int32_t maxX = 0;
  std::int32_t maxY = 0;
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

void OursPanning(benchmark::State& state, double zoom) {
  const std::vector<Frame> frames = gScene->PanRound(zoom);
  PaintEventCounter counter(*gScene->view);
  std::size_t i = 0;
  for (auto _ : state) {
    const Frame& f = frames[i++ % frames.size()];
    gScene->view->SetViewXY(f.viewX, f.viewY);
  }
  state.counters["shown"] = static_cast<double>(counter.Paints()) / static_cast<double>(state.iterations());
}

void PeerPanning(benchmark::State& state, double zoom) {
  const std::vector<Frame> frames = gScene->PanRound(zoom);
  const int before = gScene->peer->Paints();
  std::size_t i = 0;
  for (auto _ : state) {
    gScene->ShowOnPeer(frames[i++ % frames.size()]);
    gScene->peer->Repaint();
  }
  state.counters["shown"] = static_cast<double>(gScene->peer->Paints() - before) / static_cast<double>(state.iterations());
}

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
    const std::string z = ZoomName(zoom);
    benchmark::RegisterBenchmark(("view_update_repaint/zoom:" + z).c_str(), Ours, zoom)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("qt_drawimage/zoom:" + z).c_str(), Peer, zoom)->Unit(benchmark::kMillisecond);
    // At 12.5 % the whole image fits the client area and there is nothing to pan.
    if (zoom * kImageWidth / 100 <= kClientWidth) continue;
    benchmark::RegisterBenchmark(("view_pan/zoom:" + z).c_str(), OursPanning, zoom)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("qt_drawimage_pan/zoom:" + z).c_str(), PeerPanning, zoom)->Unit(benchmark::kMillisecond);
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("view painting threads: %d\n", ParallelRowsMaxThreads());
  for (const char* kind : {"repaint", "pan"}) {
    const bool pan = std::string(kind) == "pan";
    for (double zoom : kZooms) {
      const std::string name = ZoomName(zoom);
      const auto ours = reporter.seconds.find((pan ? "view_pan/zoom:" : "view_update_repaint/zoom:") + name);
      const auto peer = reporter.seconds.find((pan ? "qt_drawimage_pan/zoom:" : "qt_drawimage/zoom:") + name);
      if (ours == reporter.seconds.end() || peer == reporter.seconds.end()) continue;
      std::printf("%-7s zoom %6s %%: view %8.3f ms, Qt drawImage %8.3f ms, ratio %.2f\n", kind, name.c_str(),
                  ours->second * 1e3, peer->second * 1e3, ours->second / peer->second);
    }
  }
  return 0;
}
