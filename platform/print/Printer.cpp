// The printer over Qt's printing: pages are drawn into bitmaps of our own and painted on
// the Qt printer whole. A PDF file is drawn into memory and saved whole at the end, since
// Qt's PDF output does not tell a write that failed.

#include "platform/print/Printer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "platform/gfx/QtImage.h"
#include "platform/rtl/files/SafeFileStream.h"

namespace {

std::mutex gCanvasesLock;
// Every printer's page canvas, to find a canvas's printer.
std::map<TCanvas*, TPrinter*>& Canvases() {
  static std::map<TCanvas*, TPrinter*> canvases;
  return canvases;
}

// The PDF drawn in memory becomes the file; stream counts are 32-bit, Qt's sizes are not.
void SaveWhole(TSafeFileStream& File, const QByteArray& Bytes) {
  constexpr qsizetype kChunk = qsizetype{1} << 30;
  bool whole = true;
  for (qsizetype at = 0; whole && at < Bytes.size(); at += kChunk) {
    const auto count = static_cast<std::int32_t>(std::min(kChunk, Bytes.size() - at));
    whole = File.Write(Bytes.constData() + at, count) == count;
  }
  File.CommitIf(whole);
}

}  // namespace

struct TPrinter::TJob {
  // The system's printer, or the PDF file's writer into Pdf, which File takes at the end.
  std::unique_ptr<QPrinter> Printer;
  QByteArray Pdf;
  QBuffer PdfBuffer{&Pdf};
  std::unique_ptr<QPdfWriter> PdfWriter;
  std::unique_ptr<TSafeFileStream> File;
  QPagedPaintDevice* Device = nullptr;
  QPainter Painter;
};

TPrinter::TPrinter() {
  page_.SetPixelFormat(pf24bit);
  StartPage();
}

TPrinter::~TPrinter() {
  if (job_) Abort();
  std::lock_guard<std::mutex> lock(gCanvasesLock);
  Canvases().erase(page_.Canvas());
}

void TPrinter::SetPage(double WidthInches, double HeightInches, int Dpi) {
  if (job_) throw EPrinter("Printing in progress");
  if (!(WidthInches > 0) || !(HeightInches > 0) || Dpi <= 0 || WidthInches * Dpi > 100000 || HeightInches * Dpi > 100000)
    throw EPrinter("Invalid page size");
  dpiX_ = dpiY_ = Dpi;
  pageWidth_ = static_cast<int>(std::lround(WidthInches * Dpi));
  pageHeight_ = static_cast<int>(std::lround(HeightInches * Dpi));
  StartPage();
}

void TPrinter::StartPage() {
  page_.SetSize(pageWidth_, pageHeight_);
  TCanvas* canvas = page_.Canvas();
  canvas->Brush.Color = clWhite;
  canvas->Brush.Style = bsSolid;
  canvas->FillRect(TRect{0, 0, pageWidth_, pageHeight_});
  std::lock_guard<std::mutex> lock(gCanvasesLock);
  Canvases()[canvas] = this;
}

void TPrinter::BeginDoc() {
  if (job_) throw EPrinter("Printing in progress");
  auto job = std::make_unique<TJob>();
  const QPageSize sheet(QSizeF(static_cast<double>(pageWidth_) / dpiX_, static_cast<double>(pageHeight_) / dpiY_),
                        QPageSize::Inch);
  if (OutputFileName.empty()) {
    job->Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& device = *job->Printer;
    device.setDocName(QString::fromStdString(Title));
    device.setFullPage(true);
    device.setResolution(dpiX_);
    job->Device = &device;
  } else {
    try {
      job->File = std::make_unique<TSafeFileStream>(OutputFileName);
    } catch (const EStreamError& error) {
      // The message of a printer that cannot be opened, and the stream's, which names the
      // file and the system's reason.
      throw EPrinter(std::string("Printer selected is not valid: ") + error.what());
    }
    job->PdfBuffer.open(QIODevice::WriteOnly);
    job->PdfWriter = std::make_unique<QPdfWriter>(&job->PdfBuffer);
    QPdfWriter& device = *job->PdfWriter;
    device.setTitle(QString::fromStdString(Title));
    device.setResolution(dpiX_);
    job->Device = &device;
  }
  job->Device->setPageSize(sheet);
  job->Device->setPageMargins(QMarginsF(0, 0, 0, 0));
  if (!job->Painter.begin(job->Device)) throw EPrinter("Printer selected is not valid");
  job_ = std::move(job);
  StartPage();
}

void TPrinter::EmitPage() {
  const QImage image = UprightImage(page_);
  QPainter& painter = job_->Painter;
  const QRect sheet = painter.viewport();
  painter.drawImage(QRect(0, 0, sheet.width(), sheet.height()), image);
}

void TPrinter::NewPage() {
  if (!job_) throw EPrinter("Printer is not currently printing");
  EmitPage();
  job_->Device->newPage();
  StartPage();
}

void TPrinter::EndDoc() {
  if (!job_) throw EPrinter("Printer is not currently printing");
  EmitPage();
  job_->Painter.end();
  const std::unique_ptr<TJob> job = std::move(job_);
  StartPage();
  if (!job->File) return;
  try {
    SaveWhole(*job->File, job->Pdf);
  } catch (const EStreamError& error) {
    throw EPrinter(error.what());
  }
}

void TPrinter::Abort() {
  if (!job_) return;
  if (job_->Printer) job_->Printer->abort();
  job_->Painter.end();
  job_.reset();
  StartPage();
}

bool TPrinter::Printing() const { return job_ != nullptr; }

TCanvas* TPrinter::Canvas() { return page_.Canvas(); }

TPrinter* TPrinter::OfCanvas(TCanvas* Canvas) {
  std::lock_guard<std::mutex> lock(gCanvasesLock);
  const auto it = Canvases().find(Canvas);
  return it == Canvases().end() ? nullptr : it->second;
}

TPrinter* Printer() {
  static TPrinter printer;
  return &printer;
}
