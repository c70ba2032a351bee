#pragma once
// The printer: a job of pages drawn on a canvas at the printer's resolution. Each page is a
// 24-bit bitmap of the whole sheet that goes to the printer when the next page begins or
// the job ends. Jobs go to the system's default printer, or to a PDF file when
// OutputFileName is set (the only kind of printer a machine without print queues has).

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Canvas.h"

class EPrinter : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TPrinter {
 public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The job's title, shown by print queues and kept as the PDF's title.
  std::string Title;
  // Set: the job is written to this PDF file instead of the system's printer.
  std::string OutputFileName;

  // Dots per inch (LOGPIXELSX, LOGPIXELSY) and the sheet in dots (HORZRES, VERTRES); US
  // Letter at 300 dots per inch unless set.
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }
  int PageWidth() const { return pageWidth_; }
  int PageHeight() const { return pageHeight_; }
  // Not while a job runs (raises EPrinter).
  void SetPage(double WidthInches, double HeightInches, int Dpi);

  // Raises EPrinter while a job runs, or when the printer or file cannot be opened.
  void BeginDoc();
  void NewPage();
  // A PDF file replaces the old one only when written whole; one that cannot be written
  // raises EPrinter with the file's name and the reason, and the old file stays.
  void EndDoc();
  // Ends the job without printing the page being drawn.
  void Abort();
  bool Printing() const;
  // The page being drawn, white at its start; also between jobs (then it prints nothing).
  TCanvas* Canvas();
  // True for the canvas of a printer's page: its resolution is the printer's.
  static TPrinter* OfCanvas(TCanvas* Canvas);

 private:
  void StartPage();
  void EmitPage();

  int dpiX_ = 300, dpiY_ = 300;
  int pageWidth_ = 2550, pageHeight_ = 3300;
  TBitmap page_;
  struct TJob;
  std::unique_ptr<TJob> job_;
};

// The process's printer.
TPrinter* Printer();
