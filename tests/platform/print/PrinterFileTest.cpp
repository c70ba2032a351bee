// Printing to a PDF file that cannot be written: on a disk that fills (a child process under
// a file size limit) and on a device that fails every write, EndDoc raises with the file and
// the reason, and the old file (or the device node) stays.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/print/Printer.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ToolDir.h"

namespace {

// A page with a picture that does not compress to nothing.
std::string PrintTo(const std::string& Path, int Seed) {
  TPrinter printer;
  printer.SetPage(2, 2, 100);
  printer.OutputFileName = Path;
  return Raised([&] {
    printer.BeginDoc();
    TCanvas* canvas = printer.Canvas();
    for (int y = 0; y < printer.PageHeight(); y += 4)
      for (int x = 0; x < printer.PageWidth(); x += 4)
        canvas->SetPixels(x, y, static_cast<TColor>((x * 7919 + y * 104729 + Seed) & 0xFFFFFF));
    printer.EndDoc();
  });
}

TEST(PrinterFile, APrintThatCannotBeWrittenIsToldAndKeepsTheOldFile) {
  ToolDir dir;
  const std::string path = dir / "page.pdf";
  ASSERT_EQ(PrintTo(path, 1), "");
  const std::string before = ReadFile(path);
  ASSERT_GT(before.size(), 1000u);

  const std::string told = InChildWithFileSizeLimit(1000, [&] { return PrintTo(path, 2); });
  EXPECT_NE(told.find(path), std::string::npos) << told;
  EXPECT_NE(told.find(FileTooLarge()), std::string::npos) << told;
  EXPECT_TRUE(ReadFile(path) == before);
  EXPECT_EQ(FolderNames(dir / "").size(), 1u) << "no temporary file left";

  const std::string device = dir / "full.pdf";
  if (!MakeFullDevice(device)) GTEST_SKIP() << "no privilege to make a device node";
  EXPECT_NE(PrintTo(device, 3).find(std::strerror(ENOSPC)), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_character_file(device));
}

}  // namespace
