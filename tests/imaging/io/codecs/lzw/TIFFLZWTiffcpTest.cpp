// A page whose strip the encoder wrote reads back through tiffcp to the rows encoded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/imaging/io/codecs/lzw/TIFFLZWTestStrips.h"
#include "tests/imaging/io/formats/tiff/TIFFBuilder.h"

namespace {

TEST(TIFFLZWTiffcp, TiffcpDecodesTheEncodersStrips) {
  const std::int32_t width = 700;
  const std::int32_t height = 90;
  const auto rows = TestRows(width, height);
  TIFFBuilder b(true);
  const auto strip = EncodeStrip(rows);
  const std::uint32_t data = b.AddData(strip);
  b.Shorts(256, {static_cast<std::uint16_t>(width)}).Shorts(257, {static_cast<std::uint16_t>(height)});
  b.Shorts(258, {8}).Shorts(259, {5}).Shorts(262, {1}).Longs(273, {TIFFBuilder::kDataRef + data});
  b.Longs(278, {static_cast<std::uint32_t>(height)}).Longs(279, {static_cast<std::uint32_t>(strip.size())});
  const auto file = b.Build();
  const std::string dir = ::testing::TempDir();
  {
    std::ofstream out(dir + "lzw_ours.tif", std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  }
  // tiffcp (scripts/setup installs libtiff-tools) writes the rows uncompressed in one strip,
  // which then ends the file.
  const std::string command =
      "tiffcp -c none -r " + std::to_string(height) + " " + dir + "lzw_ours.tif " + dir + "lzw_plain.tif";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(dir + "lzw_plain.tif", std::ios::binary);
  const std::vector<std::uint8_t> plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t pixels = static_cast<std::size_t>(width) * height;
  ASSERT_GE(plain.size(), pixels + 8);
  std::vector<std::uint8_t> expected;
  for (const auto& row : rows) expected.insert(expected.end(), row.begin(), row.end());
  // tiffcp puts the strip right after the header.
  EXPECT_EQ(std::vector<std::uint8_t>(plain.begin() + 8, plain.begin() + 8 + static_cast<std::ptrdiff_t>(pixels)),
            expected);
}

}  // namespace
