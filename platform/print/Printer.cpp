// The printer over Qt's printing: pages are drawn into bitmaps of our own and painted on
// the Qt printer whole.

#include "platform/print/Printer.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <cmath>
#include <map>
#include <mutex>

#include "platform/gfx/QtImage.h"

namespace {

std::mutex gCanvasesLock;
// Every printer's page canvas, to find a canvas's printer.
std::map<TCanvas*, TPrinter*>& Canvases() {
  static std::map<TCanvas*, TPrinter*> canvases;
  return canvases;
}

}  // namespace

struct TPrinter::TJob {
  QPrinter Device{QPrinter::HighResolution};
  QPainter Painter;
  bool PageDrawn = false;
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
  QPrinter& device = job->Device;
  if (!OutputFileName.empty()) {
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(QString::fromStdString(OutputFileName));
  }
  device.setDocName(QString::fromStdString(Title));
  device.setFullPage(true);
  device.setResolution(dpiX_);
  device.setPageSize(QPageSize(QSizeF(static_cast<double>(pageWidth_) / dpiX_, static_cast<double>(pageHeight_) / dpiY_),
                               QPageSize::Inch));
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  if (!job->Painter.begin(&device)) throw EPrinter("Printer selected is not valid");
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
  job_->Device.newPage();
  StartPage();
}

void TPrinter::EndDoc() {
  if (!job_) throw EPrinter("Printer is not currently printing");
  EmitPage();
  job_->Painter.end();
  job_.reset();
  StartPage();
}

void TPrinter::Abort() {
  if (!job_) return;
  job_->Device.abort();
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
