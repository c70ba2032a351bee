#pragma once
// The printer setup dialog: the system's page setup for a printer. What the user accepts
// becomes the printer's page (paper size and orientation) at the printer's resolution.

class TPrinter;

class TPrinterSetupDialog {
 public:
  // Shows the dialog modally for Printer (null: the process's printer); true when the
  // user accepted it. Refused while the printer prints a job.
  bool Execute(TPrinter* Printer = nullptr);
};
