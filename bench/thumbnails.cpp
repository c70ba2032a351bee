// Thumbnails of photographs in a multi-image view beside the toolkit's scaled image reader.
//
// Ours: a view of 1280 x 800 pixels with 100 x 100 cells that keeps thumbnails (rktThumb)
// and loads them on 5 background loaders. "First screen" is the time from handing the view
// the file names to the moment every cell of the first screen shows its thumbnail; "full
// scroll" goes on from there, a screen at a time, until every thumbnail has been shown.
// The peer loads the same files with QImageReader::setScaledSize on 5 threads: the files of
// the first screen, then all of them.
//
// Usage: thumbnails FILE...   (the script thumbnails_vs_qt.sh makes the photographs)
// Prints the two figures of each side and their ratio (ours / Qt).

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "bench/toolkit/ScaledReaderPeer.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/ui/app/Forms.h"

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;
constexpr int kCell = 100;
constexpr int kLoaders = 5;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point Start) {
  return std::chrono::duration<double>(Clock::now() - Start).count();
}

class Viewer {
 public:
  explicit Viewer(TApplication& App) : app_(App) {
    form_->SetBounds(0, 0, kClientWidth + 40, kClientHeight + 40);
    view_->SetParent(form_);
    view_->SetBounds(0, 0, kClientWidth, kClientHeight);
    view_->StoreType = rktThumb;
    view_->ThreadPoolSize = kLoaders;
    view_->SetGridWidth(-1);
    form_->Show();
  }

  void Add(const std::vector<std::string>& Files) {
    view_->LockPaint();
    for (const std::string& file : Files) {
      view_->InsertImageEx(view_->GetImageCount());
      view_->SetImageFileName(view_->GetImageCount() - 1, file);
    }
    view_->UnLockPaint();
  }
  // Paints and pumps the loaders' messages until every visible cell has its thumbnail;
  // returns how many cells were visible. Between checks the interface thread sleeps, as
  // it would in its event loop, rather than take a processor from the loaders (the peer's
  // main thread blocks on its pool).
  int ShowScreen() {
    for (;;) {
      view_->Invalidate();
      view_->TCustomControl::Update();
      while (view_->GetPendingLoadCount() > 0) {
        app_.ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      app_.ProcessMessages();
      int visible = 0;
      bool missing = false;
      for (int i = 0; i < view_->GetImageCount(); ++i) {
        if (!view_->IsVisible(i)) continue;
        ++visible;
        missing |= !view_->HasPicture(i);
      }
      if (!missing) return visible;
    }
  }
  bool ScrollOn() {
    if (view_->ViewY >= view_->GetMaximumViewY()) return false;
    view_->SetViewXY(0, view_->ViewY + view_->ClientHeight());
    return true;
  }

 private:
  TApplication& app_;
  TForm* form_ = new TForm(&app_);
  TRastekMView* view_ = new TRastekMView(form_);
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: thumbnails FILE...\n");
    return 2;
  }
  const std::vector<std::string> files(argv + 1, argv + argc);
  int appArgc = 1;
  TApplication app(appArgc, argv);

  double oursFirst = 0;
  double oursFull = 0;
  int firstCount = 0;
  {
    Viewer viewer(app);
    const Clock::time_point start = Clock::now();
    viewer.Add(files);
    firstCount = viewer.ShowScreen();
    oursFirst = SecondsSince(start);
    while (viewer.ScrollOn()) viewer.ShowScreen();
    oursFull = SecondsSince(start);
  }
  const std::vector<std::string> firstFiles(files.begin(), files.begin() + std::min<std::size_t>(firstCount, files.size()));
  Clock::time_point start = Clock::now();
  const int peerFirstLoaded = LoadScaledThumbnails(firstFiles, kCell, kLoaders);
  const double peerFirst = SecondsSince(start);
  start = Clock::now();
  const int peerLoaded = LoadScaledThumbnails(files, kCell, kLoaders);
  const double peerFull = SecondsSince(start);
  if (peerFirstLoaded != static_cast<int>(firstFiles.size()) || peerLoaded != static_cast<int>(files.size()))
    std::fprintf(stderr, "the toolkit's reader loaded %d of %zu files\n", peerLoaded, files.size());

  std::printf("%zu photographs, %d on the first screen, %d loaders / threads\n", files.size(), firstCount, kLoaders);
  std::printf("%-14s %10s %10s %8s\n", "case", "ours s", "Qt s", "ratio");
  std::printf("%-14s %10.3f %10.3f %8.2f\n", "first screen", oursFirst, peerFirst, oursFirst / peerFirst);
  std::printf("%-14s %10.3f %10.3f %8.2f\n", "full scroll", oursFull, peerFull, oursFull / peerFull);
  return 0;
}
