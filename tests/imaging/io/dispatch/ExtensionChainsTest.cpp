// The extension lists of loading and saving by name, and HTTP names.
#include <gtest/gtest.h>

#include "imaging/io/dispatch/ExtensionChains.h"
#include "imaging/io/formats/BuiltInFileTypes.h"

namespace {

// Both lookups run over one table of extensions, so a format that loads but cannot be saved is a
// row with two different values, as for .wmf, .emf and .cur. The chains compare case exactly and
// want the leading dot: .JPG finds nothing where .jpg finds rkftJPEG. IsURLName, by contrast,
// takes its prefix in either case.
TEST(ExtensionChains, ListsOfLoadingAndSaving) {
  struct Case {
    const char* extension;
    std::int32_t load;
    std::int32_t save;
  };
  // .win gives TGA and .pix gives nothing here, the reverse of RKFileFormatGetInfo2, which finds
  // pix but not win, so neither lookup can replace the other.
  const Case cases[] = {
      {".jpg", rkftJPEG, rkftJPEG}, {".jpe", rkftJPEG, rkftJPEG}, {".jp2", rkftJP2, rkftJP2},
      {".j2c", rkftJ2K, rkftJ2K},   {".png", rkftPNG, rkftPNG},   {".g3n", rkftTIFF, rkftTIFF},
      {".pcx", rkftPCX, rkftPCX},   {".gif", rkftGIF, rkftGIF},   {".wmf", rkftWMF, rkftNone},
      {".emf", rkftEMF, rkftNone},  {".rle", rkftBMP, rkftBMP},   {".cur", rkftCUR, rkftNone},
      {".ico", rkftICO, rkftICO},   {".win", rkftTGA, rkftTGA},   {".pix", rkftNone, rkftNone},
      {".pbm", rkftPXM, rkftPXM},   {".xyz", rkftNone, rkftNone}, {"", rkftNone, rkftNone},
      {".JPG", rkftNone, rkftNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadChainFileType(c.extension), c.load) << c.extension;
    EXPECT_EQ(SaveChainFileType(c.extension), c.save) << c.extension;
  }
}

TEST(ExtensionChains, HTTPNamesInAnyCase) {
  EXPECT_TRUE(IsURLName("http://example.org/a.jpg"));
  EXPECT_TRUE(IsURLName("HTTP://EXAMPLE.ORG/A.JPG"));
  // The prefix alone is enough; no host has to follow it.
  EXPECT_TRUE(IsURLName("http://"));
  EXPECT_FALSE(IsURLName("https://example.org/a.jpg"));
  EXPECT_FALSE(IsURLName("http:/a.jpg"));
  // The prefix counts only at the start of the name, so this remains a path.
  EXPECT_FALSE(IsURLName("/tmp/http://a.jpg"));
}

}  // namespace
