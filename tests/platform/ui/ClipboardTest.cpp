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
#include "platform/ui/Clipboard.h"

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

TEST(Clipboard, OnlyDibsAreCarried) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  QGuiApplication::clipboard()->setText("text");
  EXPECT_EQ(IsClipboardFormatAvailable(CF_DIB), 0);
  EXPECT_EQ(GetClipboardData(CF_DIB), nullptr);
  EXPECT_EQ(SetClipboardData(1, Block("abc")), nullptr);
  CloseClipboard();
}

}  // namespace
