/*
 * Checks the streams that pack on writing and unpack on reading, each laid over another stream
 * that may hold other data before and after. Packing is finished when the compression stream is
 * destroyed, so its output is examined only after that. Unpacking moves forward, with a return to
 * the start as the one way back, and must leave the source where the compressed data end.
 */
#include "imaging/io/codecs/deflate/ZLibStreams.h"

#include <gtest/gtest.h>

#include <string>

#include "imaging/io/codecs/deflate/ZLibErrors.h"

namespace {

std::string StreamPattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 13 + i / 1000) & 0xFF);
  return s;
}

void Put(TStream& s, const std::string& bytes) { s.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size())); }

// Read may return less than a full chunk, so only the count it gives is appended, and 0 ends the
// loop.
std::string ReadAll(TStream& s, std::int32_t chunk = 1000) {
  std::string out;
  std::string buf(static_cast<std::size_t>(chunk), '\0');
  std::int32_t got;
  while ((got = s.Read(buf.data(), chunk)) > 0) out.append(buf.data(), static_cast<std::size_t>(got));
  return out;
}

TEST(ZCompressionStream, WritesAZlibStreamThatOthersRead) {
  const std::string text = StreamPattern(300000);
  TMemoryStream dest;
  Put(dest, "head");
  int progress = 0;
  {
    TZCompressionStream z(dest, zcNone);
    // Adds 1 only if the event names z itself as its sender.
    z.OnProgress = [&](TObject* sender) { progress += sender == &z; };
    Put(z, text.substr(0, 1000));
    // A seek by 0 from the current place merely reports the bytes written; the other seeks raise
    // and must not disturb the writing that goes on below.
    EXPECT_EQ(z.Seek(0, soFromCurrent), 1000);
    EXPECT_THROW(z.Seek(10, soFromCurrent), EZCompressionError);
    EXPECT_THROW(z.Seek(0, soFromBeginning), EZCompressionError);
    char c;
    EXPECT_THROW(z.Read(&c, 1), EZCompressionError);
    Put(z, text.substr(1000));
  }
  const std::string all(static_cast<const char*>(dest.Memory()), static_cast<std::size_t>(dest.Size()));
  EXPECT_EQ(all.substr(0, 4), "head");
  EXPECT_EQ(ZDecompressStr(all.substr(4)), text);
  // Stored data: one event per full 65536-byte buffer.
  EXPECT_EQ(progress, 4);
}

TEST(ZCompressionStream, RateReflectsOutputSoFar) {
  TMemoryStream dest;
  TZCompressionStream z(dest);
  EXPECT_EQ(z.CompressionRate(), 0.0F);
  // Only the two header bytes have left deflate so far.
  Put(z, std::string(1000, 'a'));
  // 2 bytes out for 1000 in: 100 - 0.2 = 99.8.
  EXPECT_FLOAT_EQ(z.CompressionRate(), 99.8F);
}

TEST(ZDecompressionStream, LeavesTheSourceRightAfterTheCompressedData) {
  const std::string text = StreamPattern(100000);
  TMemoryStream source;
  Put(source, "prefix");
  Put(source, ZCompressStr(text));
  const std::int32_t end = source.Position();
  Put(source, "trailer");
  // Skips the 6 bytes of "prefix".
  source.SetPosition(6);
  TZDecompressionStream z(source);
  EXPECT_EQ(ReadAll(z, 777), text);
  // z is still alive here, so the position must be right once reading reaches the end and not only
  // after destruction.
  EXPECT_EQ(source.Position(), end);
}

TEST(ZDecompressionStream, SeeksForwardByReadingAndRewindsToWhereTheDataBegan) {
  const std::string text = StreamPattern(50000);
  TMemoryStream source;
  Put(source, "0123456789");
  Put(source, ZCompressStr(text));
  source.SetPosition(10);
  TZDecompressionStream z(source);
  EXPECT_EQ(z.Seek(100, soFromCurrent), 100);
  // Counted from the beginning, but still 19900 bytes ahead of the current 100, so it is done by
  // reading on.
  EXPECT_EQ(z.Seek(20000, soFromBeginning), 20000);
  char c = 0;
  ASSERT_EQ(z.Read(&c, 1), 1);
  EXPECT_EQ(c, text[20000]);
  // The compressed data begin at 10 in the source, not at 0.
  EXPECT_EQ(z.Seek(0, soFromBeginning), 0);
  ASSERT_EQ(z.Read(&c, 1), 1);
  EXPECT_EQ(c, text[0]);
  // The length is not known beforehand, so this reads to the end and reports 50000.
  EXPECT_EQ(z.Seek(0, soFromEnd), 50000);
  EXPECT_THROW(z.Seek(-1, soFromCurrent), EZDecompressionError);
  // 5 lies behind the current 50000; going back is possible to 0 only.
  EXPECT_THROW(z.Seek(5, soFromBeginning), EZDecompressionError);
  EXPECT_THROW(z.Seek(1, soFromEnd), EZDecompressionError);
  EXPECT_THROW(z.Write(&c, 1), EZDecompressionError);
}

TEST(ZDecompressionStream, DamagedDataRaises) {
  std::string packed = ZCompressStr(StreamPattern(1000));
  // An exclusive or with a value other than 0 changes the byte whatever it was.
  packed[5] = static_cast<char>(packed[5] ^ 0x55);
  packed[6] = static_cast<char>(0xFF);
  TMemoryStream source;
  Put(source, packed);
  source.SetPosition(0);
  TZDecompressionStream z(source);
  EXPECT_THROW(ReadAll(z), EZDecompressionError);
}

}  // namespace
