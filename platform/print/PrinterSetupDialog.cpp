/*
 * Copies the printer's sheet into a temporary QPrinter, lets Qt's page setup dialog edit that
 * copy, and hands the resulting sheet to SetPage only on acceptance, so a cancelled dialog leaves
 * the printer as it was.
 */
#include "platform/print/PrinterSetupDialog.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>

#include "platform/print/Printer.h"

bool TPrinterSetupDialog::Execute(TPrinter* Printer) {
  if (!Printer) Printer = ::Printer();
  if (Printer->Printing()) return false;
  QPrinter device(QPrinter::HighResolution);
  device.setResolution(Printer->DpiX());
  const double width = static_cast<double>(Printer->PageWidth()) / Printer->DpiX();
  const double height = static_cast<double>(Printer->PageHeight()) / Printer->DpiY();
  const bool landscape = width > height;
  // The size goes in upright and the orientation carries the turn: 3300 by 2550 dots at 300 become
  // 8.5 by 11 inches, Landscape.
  device.setPageSize(QPageSize(QSizeF(std::min(width, height), std::max(width, height)), QPageSize::Inch));
  device.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QPageSetupDialog dialog(&device);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QRectF sheet = device.pageLayout().fullRect(QPageLayout::Inch);
  Printer->SetPage(sheet.width(), sheet.height(), Printer->DpiX());
  return true;
}
