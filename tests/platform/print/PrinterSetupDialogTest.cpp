// The printer setup dialog: accepted, it gives the printer the page it shows; cancelled or
// asked during a job, it changes nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "platform/print/Printer.h"
#include "platform/print/PrinterSetupDialog.h"
#include "tests/support/ToolDir.h"

namespace {

// Answers the modal dialog once it is up.
void AnswerDialog(bool accept) {
  QTimer::singleShot(0, [accept] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return AnswerDialog(accept);
    accept ? dialog->accept() : dialog->reject();
  });
}

TEST(PrinterSetupDialog, AcceptedKeepsThePageShownAndCancelledChangesNothing) {
  TPrinter printer;
  printer.SetPage(11, 8.5, 100);  // landscape letter
  TPrinterSetupDialog dialog;
  AnswerDialog(false);
  EXPECT_FALSE(dialog.Execute(&printer));
  AnswerDialog(true);
  EXPECT_TRUE(dialog.Execute(&printer));
  EXPECT_EQ(printer.PageWidth(), 1100);
  EXPECT_EQ(printer.PageHeight(), 850);
  EXPECT_EQ(printer.DpiX(), 100);
}

TEST(PrinterSetupDialog, RefusedWhilePrinting) {
  ToolDir dir;
  TPrinter printer;
  printer.SetPage(4, 3, 50);
  printer.OutputFileName = dir / "job.pdf";
  printer.BeginDoc();
  EXPECT_FALSE(TPrinterSetupDialog().Execute(&printer));
  printer.EndDoc();
}

}  // namespace
