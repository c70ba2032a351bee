// A user browsing many thumbnails in a multi-image view: the pictures are handed to the
// view (each a new slot of its picture store), then the view is scrolled through them a
// screen at a time, every screen painted a few times over (as hovering, selecting and
// arriving pictures repaint it). Nothing is loaded from files: what is timed is the
// store's mapping of pictures while they are painted.
//
// Usage: thumbnail_browse ROUNDS COUNT   (prints "add SECONDS" and "browse SECONDS", the
// medians over the rounds; thumbnail_browse.sh runs it built from two trees and prints the
// ratio)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/views/multi/RastekMView.h"
#include "platform/gfx/Bitmap.h"
#include "platform/ui/app/Forms.h"

namespace {

constexpr int kClientWidth = 1280;
constexpr int kClientHeight = 800;
constexpr int kPaintsPerScreen = 4;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point Start) { return std::chrono::duration<double>(Clock::now() - Start).count(); }

double Median(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  const std::size_t n = Values.size();
  return n % 2 == 1 ? Values[n / 2] : (Values[n / 2 - 1] + Values[n / 2]) / 2;
}

struct Figures {
  double Add = 0;
  double Browse = 0;
};

Figures Round(TApplication& App, int Count) {
  TForm* form = new TForm(&App);
  form->SetBounds(0, 0, kClientWidth + 40, kClientHeight + 40);
  auto* view = new TRastekMView(form);
  view->SetParent(form);
  view->SetBounds(0, 0, kClientWidth, kClientHeight);
  view->SetGridWidth(-1);
  form->Show();

  TBitmap thumb;
  thumb.SetPixelFormat(pf24bit);
  thumb.SetSize(96, 72);
  Figures f;
  Clock::time_point start = Clock::now();
  view->LockPaint();
  for (int i = 0; i < Count; ++i) {
    // A different picture each time, so that no copy can be shared.
    std::memset(thumb.ScanLine(i % 72), i & 0xFF, 96 * 3);
    view->SetImageEx(view->AppendImage(), &thumb);
  }
  view->UnLockPaint();
  f.Add = SecondsSince(start);

  start = Clock::now();
  for (;;) {
    for (int k = 0; k < kPaintsPerScreen; ++k) {
      view->Invalidate();
      view->TCustomControl::Update();
      App.ProcessMessages();
    }
    if (view->ViewY >= view->GetMaximumViewY()) break;
    view->SetViewXY(0, view->ViewY + view->ClientHeight());
  }
  f.Browse = SecondsSince(start);
  delete form;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc == 3 ? std::atoi(argv[1]) : 0;
  const int count = argc == 3 ? std::atoi(argv[2]) : 0;
  if (rounds < 1 || count < 1) {
    std::fprintf(stderr, "usage: thumbnail_browse ROUNDS COUNT\n");
    return 2;
  }
  int appArgc = 1;
  TApplication app(appArgc, argv);
  std::vector<double> add, browse;
  for (int r = 0; r < rounds; ++r) {
    const Figures f = Round(app, count);
    add.push_back(f.Add);
    browse.push_back(f.Browse);
  }
  std::printf("add %.6f\nbrowse %.6f\n", Median(add), Median(browse));
  return 0;
}
