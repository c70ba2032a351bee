// Thumbnails of photographs in a multi-image view beside the toolkit's scaled image reader.
//
// Ours: a view of 1280 x 800 pixels with 100 x 100 cells that keeps thumbnails (rktThumb)
// and loads them on 5 background loaders. "First screen" is the time from handing the view
// the file names to the moment every cell of the first screen shows its thumbnail; "full
// scroll" goes on from there, a screen at a time, until every thumbnail has been shown.
// The peer loads the same files with QImageReader::setScaledSize on 5 threads: the files of
// the first screen, then all of them.
//
// Usage: thumbnails ROUNDS FILE...   (the script thumbnails_vs_qt.sh makes the photographs)
// Each round runs both sides, our side first in odd rounds and last in even ones, so that a
// burst of load on the machine falls on both alike; prints the median of each figure over
// the rounds and their ratio (ours / Qt).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

struct Figures {
  double First = 0;
  double Full = 0;
};

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 == 1 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

// Sets FirstCount to the number of cells on the first screen.
Figures RunOurs(TApplication& App, const std::vector<std::string>& Files, int& FirstCount) {
  Figures f;
  Viewer viewer(App);
  const Clock::time_point start = Clock::now();
  viewer.Add(Files);
  FirstCount = viewer.ShowScreen();
  f.First = SecondsSince(start);
  while (viewer.ScrollOn()) viewer.ShowScreen();
  f.Full = SecondsSince(start);
  return f;
}

Figures RunPeer(const std::vector<std::string>& Files, int FirstCount) {
  Figures f;
  const std::vector<std::string> firstFiles(Files.begin(),
                                            Files.begin() + std::min<std::size_t>(FirstCount, Files.size()));
  Clock::time_point start = Clock::now();
  const int firstLoaded = LoadScaledThumbnails(firstFiles, kCell, kLoaders);
  f.First = SecondsSince(start);
  start = Clock::now();
  const int loaded = LoadScaledThumbnails(Files, kCell, kLoaders);
  f.Full = SecondsSince(start);
  if (firstLoaded != static_cast<int>(firstFiles.size()) || loaded != static_cast<int>(Files.size()))
    std::fprintf(stderr, "the toolkit's reader loaded %d of %zu files\n", loaded, Files.size());
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc >= 3 ? std::atoi(argv[1]) : 0;
  if (rounds < 1) {
    std::fprintf(stderr, "usage: thumbnails ROUNDS FILE...\n");
    return 2;
  }
  const std::vector<std::string> files(argv + 2, argv + argc);
  int appArgc = 1;
  TApplication app(appArgc, argv);

  int firstCount = 0;
  std::vector<double> oursFirst, oursFull, peerFirst, peerFull;
  for (int round = 0; round < rounds; ++round) {
    Figures ours, peer;
    if (round % 2 == 0) {
      ours = RunOurs(app, files, firstCount);
      peer = RunPeer(files, firstCount);
    } else {
      peer = RunPeer(files, firstCount);
      ours = RunOurs(app, files, firstCount);
    }
    oursFirst.push_back(ours.First);
    oursFull.push_back(ours.Full);
    peerFirst.push_back(peer.First);
    peerFull.push_back(peer.Full);
  }

  std::printf("%zu photographs, %d on the first screen, %d loaders / threads, median of %d rounds\n", files.size(),
              firstCount, kLoaders, rounds);
  std::printf("%-14s %10s %10s %8s\n", "case", "ours s", "Qt s", "ratio");
  const double first = Median(oursFirst), full = Median(oursFull);
  const double qtFirst = Median(peerFirst), qtFull = Median(peerFull);
  std::printf("%-14s %10.3f %10.3f %8.2f\n", "first screen", first, qtFirst, first / qtFirst);
  std::printf("%-14s %10.3f %10.3f %8.2f\n", "full scroll", full, qtFull, full / qtFull);
  return 0;
}
