/*
 * Checks whole-buffer and whole-stream zlib packing by round trips, fixed bytes and deliberately
 * damaged input. One known stream, kHello, ties the decoder to data made elsewhere, while
 * generated patterns go through both directions. Failures are expected as exceptions, one class
 * for packing and another for unpacking, with the text that belongs to zlib's code.
 */
#include "imaging/io/codecs/deflate/ZLibBuffers.h"

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/codecs/deflate/ZLibErrors.h"

namespace {

// Pushes the bytes one by one, so zero bytes are kept; a string built from a literal would end at
// the first of them.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// python3 -c "import zlib; print(zlib.compress(b'hello').hex())"
const std::string kHello = Bytes({0x78, 0x9c, 0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x07, 0x00, 0x06, 0x2c, 0x02, 0x15});

// i * 7 repeats every 256 bytes, and i / 300 shifts it slowly, so the data are regular but not one
// repeated block.
std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 300) & 0xFF);
  return s;
}

// E comes first because it is named by the caller while F is deduced. An exception of another type
// is not caught and fails the test.
template <typename E, typename F>
std::string MessageOf(F f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "no exception";
}

TEST(ZLibBuffers, DecompressesWhatAnotherZlibWriterMade) { EXPECT_EQ(ZDecompressStr(kHello), "hello"); }

TEST(ZLibBuffers, CompressedBytesAreAZlibStreamOfTheLevel) {
  // The header's second byte tells the level: 01 none or fastest, 9C default, DA maximum.
  const struct {
    TZCompressionLevel level;
    int flagByte;
  } cases[] = {{zcNone, 0x01}, {zcFastest, 0x01}, {zcDefault, 0x9C}, {zcMax, 0xDA}};
  for (const auto& c : cases) {
    const std::string z = ZCompressStr(Pattern(5000), c.level);
    EXPECT_EQ(static_cast<std::uint8_t>(z[0]), 0x78);
    EXPECT_EQ(static_cast<std::uint8_t>(z[1]), c.flagByte);
    EXPECT_EQ(ZDecompressStr(z), Pattern(5000));
  }
}

TEST(ZLibBuffers, EmptyInputRoundTrips) {
  // unpacked starts with three bytes, so finding it empty shows that old contents are dropped.
  std::vector<std::uint8_t> packed, unpacked{1, 2, 3};
  ZCompress("", 0, packed);
  EXPECT_FALSE(packed.empty());
  ZDecompress(packed.data(), static_cast<std::int32_t>(packed.size()), unpacked);
  EXPECT_TRUE(unpacked.empty());
}

TEST(ZLibBuffers, IncompressibleAndHighlyCompressibleInputsGrowTheBuffer) {
  std::string noise(100000, '\0');
  std::uint32_t x = 1;
  // The multiplication wraps modulo 2^32. The top byte is taken because the low bits of such a
  // generator repeat after short periods.
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245 + 12345) >> 24);
  EXPECT_EQ(ZDecompressStr(ZCompressStr(noise, zcNone)), noise);
  const std::string zeros(1 << 20, '\0');
  EXPECT_EQ(ZDecompressStr(ZCompressStr(zeros)), zeros);
  std::vector<std::uint8_t> out;
  const std::string packed = ZCompressStr(zeros);
  // The last argument equals the unpacked size, 1048576, and the result must have exactly that
  // length.
  ZDecompress(packed.data(), static_cast<std::int32_t>(packed.size()), out, 1 << 20);
  EXPECT_EQ(out.size(), zeros.size());
}

TEST(ZLibBuffers, BadDataRaisesWithZlibsWord) {
  std::string damaged = kHello;
  // Byte 3 lies in the compressed data, behind the two header bytes, so the header still passes
  // and the data are at fault. Cutting at 7 of 13 bytes leaves valid data that simply run out,
  // hence the other text.
  damaged[3] = static_cast<char>(0xFF);
  EXPECT_EQ(MessageOf<EZDecompressionError>([&] { ZDecompressStr(damaged); }), "data error");
  EXPECT_EQ(MessageOf<EZDecompressionError>([&] { ZDecompressStr(kHello.substr(0, 7)); }), "buffer error");
}

TEST(ZLibErrors, TextPerCode) {
  const struct {
    int code;
    const char* text;
  } cases[] = {{2, "need dictionary"}, {1, "stream end"},  {0, ""},           {-1, "file error"},
               {-2, "stream error"},   {-3, "data error"}, {-4, "insufficient memory"},
               {-5, "buffer error"},   {-6, "incompatible version"}, {-7, ""}, {-8, ""}, {3, ""}};
  for (const auto& c : cases) EXPECT_STREQ(ZLibErrorText(c.code), c.text) << c.code;
  // A code that is not an error comes back unchanged; the two checks differ in the exception they
  // raise for a negative one.
  EXPECT_EQ(CCheck(1), 1);
  EXPECT_THROW(CCheck(-2), EZCompressionError);
  EXPECT_THROW(DCheck(-2), EZDecompressionError);
}

TEST(ZLibBuffers, StreamsFromTheirPositionToTheEnd) {
  const std::string text = Pattern(200000);
  TMemoryStream in, packed, out;
  in.WriteBuffer("skip", 4);
  in.WriteBuffer(text.data(), static_cast<std::int32_t>(text.size()));
  // Packing starts here, so "skip" must not turn up in the output.
  in.SetPosition(4);
  ZCompressStream(in, packed);
  // Writing left the position at the end, where there would be nothing to read.
  packed.SetPosition(0);
  ZDecompressStream(packed, out);
  ASSERT_EQ(out.Size(), static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(std::string(static_cast<const char*>(out.Memory()), text.size()), text);
}

TEST(ZLibBuffers, DecompressingADamagedStreamRaises) {
  TMemoryStream in, out;
  std::string damaged = kHello;
  damaged[3] = static_cast<char>(0xFF);
  in.WriteBuffer(damaged.data(), static_cast<std::int32_t>(damaged.size()));
  in.SetPosition(0);
  EXPECT_THROW(ZDecompressStream(in, out), EZDecompressionError);
  TMemoryStream truncated;
  truncated.WriteBuffer(kHello.data(), 7);
  truncated.SetPosition(0);
  EXPECT_THROW(ZDecompressStream(truncated, out), EZDecompressionError);
}

}  // namespace
