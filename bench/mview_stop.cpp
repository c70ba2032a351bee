// How long freeing a multi-image view takes while a loader reads a large picture: the view
// is freed after each of a few delays into the load, which puts the stop into the reader's
// set-up (its raster, mask or decoding), its rows, or what follows them; last as the load
// ends, when the picture's raster and its copy in the view's store are given back.
// Usage: mview_stop FILE [thumbnails]; with thumbnails the view stores thumbnails, which puts
// later stops into the reduction of the loaded picture. bench/mview_stop.sh makes large
// pictures of every format and runs it on each.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "imaging/io/codecs/lzw/GIFLZW.h"
#include "imaging/views/multi/RastekMView.h"
#include "platform/ui/app/Forms.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: mview_stop FILE [thumbnails]\n");
    return 2;
  }
  const AnsiString file = argv[1];
  const bool thumbnails = argc > 2 && std::string(argv[2]) == "thumbnails";
  int appArgc = 1;
  TApplication app(appArgc, argv);
  // GIF data are read by the library's decoder only where the host installs it.
  RKInstallGIFLZW();
  // The delays into the load, and last the moment the load ends (kAtTheEnd): the loader then
  // still gives its raster back, and the view's store holds the whole picture.
  constexpr int kAtTheEnd = -1;
  constexpr auto kPoll = std::chrono::milliseconds(10);
  for (const int delayMs : {100, 1000, 3000, 6000, 10000, kAtTheEnd}) {
    TForm* form = new TForm(&app);
    auto* view = new TRastekMView(form);
    form->SetBounds(0, 0, 700, 500);
    view->SetParent(form);
    view->SetBounds(0, 0, 400, 300);
    form->Show();
    view->ThreadPoolSize = 1;
    if (thumbnails) view->StoreType = rktThumb;
    view->SetImageFileName(view->AppendImage(), file);
    view->ObtainImageThreaded(0);
    const auto loadStart = std::chrono::steady_clock::now();
    if (delayMs == kAtTheEnd)
      while (view->GetPendingLoadCount() > 0) std::this_thread::sleep_for(kPoll);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const bool loading = view->GetPendingLoadCount() > 0;
    const auto start = std::chrono::steady_clock::now();
    delete view;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (delayMs == kAtTheEnd)
      std::printf("freed as the load ended, %.1f s into it: %.3f s\n",
                  std::chrono::duration<double>(start - loadStart).count(), seconds);
    else
      std::printf("freed %5d ms into the load%s: %.3f s\n", delayMs, loading ? "" : " (it had ended)", seconds);
    delete form;
  }
  return 0;
}
