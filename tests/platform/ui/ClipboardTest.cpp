// The clipboard: who may open it, DIB blocks in and out, and the BMP file that other
// programs read (checked with Qt's own BMP reader).

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <cstring>
#include <string>

#include "platform/gfx/Dib.h"
#include "platform/ui/input/Clipboard.h"

namespace {

// A 2 x 2 24-bit DIB, bottom row first: top row red then green, bottom row blue then white.
std::string SmallDib() {
  BITMAPINFOHEADER h{};
  h.biSize = sizeof h;
  h.biWidth = 2;
  h.biHeight = 2;
  h.biPlanes = 1;
  h.biBitCount = 24;
  std::string dib(reinterpret_cast<const char*>(&h), sizeof h);
  const unsigned char bottom[8] = {255, 0, 0, 255, 255, 255, 0, 0};
  const unsigned char top[8] = {0, 0, 255, 0, 255, 0, 0, 0};
  dib.append(reinterpret_cast<const char*>(bottom), 8);
  dib.append(reinterpret_cast<const char*>(top), 8);
  return dib;
}

HGLOBAL Block(const std::string& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

std::string Bytes(HGLOBAL block) {
  const std::string bytes(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
  GlobalUnlock(block);
  return bytes;
}

TEST(Clipboard, OnlyTheHolderWorksWithIt) {
  EXPECT_EQ(CloseClipboard(), 0);
  EXPECT_EQ(EmptyClipboard(), 0);
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  HGLOBAL block = Block(SmallDib());
  EXPECT_EQ(SetClipboardData(CF_DIB, block), nullptr);
  EXPECT_EQ(GlobalSize(block), 0u);  // taken over, and freed, also on failure
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_EQ(CloseClipboard(), 0);
}

TEST(Clipboard, ADibComesBackAsItWentAndOthersReadItAsBmp) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_DIB, Block(SmallDib())), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
  HANDLE back = GetClipboardData(CF_DIB);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Bytes(back), SmallDib());
  CloseClipboard();
  EXPECT_EQ(GlobalSize(back), 0u);  // the clipboard's own block ends with the closing

  const QByteArray bmp = QGuiApplication::clipboard()->mimeData()->data("image/bmp");
  ASSERT_EQ(bmp.size(), 14 + static_cast<qsizetype>(SmallDib().size()));
  EXPECT_EQ(static_cast<unsigned char>(bmp[10]), 54);  // pixels right after the header
  const QImage image = QImage::fromData(bmp, "BMP");
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
}

TEST(Clipboard, TextIsNoDibAndUnknownFormatsAreNotCarried) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  QGuiApplication::clipboard()->setText("text");
  EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB), 0);
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  EXPECT_EQ(SetClipboardData(2, Block("abc")), nullptr);
  EXPECT_EQ(SetClipboardData(0xC000 + 999, Block("abc")), nullptr);  // never registered
  CloseClipboard();
}

// "Привет" in the code page, and what other programs read: UTF-8 with LF line ends kept as
// they were given.
TEST(Clipboard, CodePageTextTravelsAsUnicodeText) {
  const std::string ansi = "\xCF\xF0\xE8\xE2\xE5\xF2\r\nx";
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, Block(ansi + '\0')), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), ansi + '\0');
  CloseClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("Привет\r\nx"));

  // Text of another program ends its lines with LF alone.
  QGuiApplication::clipboard()->setText(QString::fromUtf8("a\nб\r\nc\n"));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(Bytes(GetClipboardData(CF_TEXT)), std::string("a\r\n\xE1\r\nc\r\n") + '\0');
  CloseClipboard();
}

TEST(Clipboard, RegisteredFormatsTravelWithTheText) {
  const UINT format = RegisterClipboardFormat("Some Block Type");
  EXPECT_GE(format, 0xC000u);
  EXPECT_EQ(RegisterClipboardFormat("some block TYPE"), format);
  EXPECT_NE(RegisterClipboardFormat("Another Type"), format);
  EXPECT_EQ(RegisterClipboardFormat(""), 0u);

  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, Block(std::string("ab", 3))), nullptr);
  ASSERT_NE(SetClipboardData(format, Block("\x02")), nullptr);
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(format));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(Bytes(GetClipboardData(format)), "\x02");
  CloseClipboard();

  // Without emptying first, a new text replaces what was there.
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_NE(SetClipboardData(CF_TEXT, Block(std::string("cd", 3))), nullptr);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(format));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "cd");
}

}  // namespace
