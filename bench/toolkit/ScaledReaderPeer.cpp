/*
 * Queues one pool task per file and waits for them all, since each task adds its success to an
 * atomic counter local to the function.
 */
#include "bench/toolkit/ScaledReaderPeer.h"

#include <QImage>
#include <QImageReader>
#include <QString>
#include <QThreadPool>
#include <atomic>

int LoadScaledThumbnails(const std::vector<std::string>& Files, int Size, int Threads) {
  QThreadPool pool;
  pool.setMaxThreadCount(Threads);
  std::atomic<int> loaded{0};
  for (const std::string& file : Files) {
    pool.start([&loaded, file, Size] {
      QImageReader reader(QString::fromStdString(file));
      const QSize full = reader.size();
      // A 4000 x 2000 image with Size 160 is asked for at 160 x 80; when the size is unknown the
      // image is read unscaled.
      if (full.isValid()) reader.setScaledSize(full.scaled(Size, Size, Qt::KeepAspectRatio));
      if (!reader.read().isNull()) ++loaded;
    });
  }
  pool.waitForDone();
  return loaded;
}
