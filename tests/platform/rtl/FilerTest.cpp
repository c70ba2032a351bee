/*
 * Each test runs a write callback against a memory stream, looks at the exact bytes it left, and
 * usually reads them back. Written gives the encoded bytes and StreamOf turns bytes, whole or
 * damaged, into a stream a reader can start on. Integers and strings begin with a type byte that
 * says how the rest is laid out. A reader that meets the wrong type or too few bytes raises
 * EReadError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/objects/Filer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes are taken while the writer is still alive and without any flush, so a writer must have
// passed everything to the stream by the time the callback returns. They are copied because the
// stream's memory ends with this function.
Bytes Written(const TWriterProc& write) {
  TMemoryStream stream;
  TWriter writer(stream);
  write(writer);
  const auto* data = static_cast<const std::uint8_t*>(stream.Memory());
  return Bytes(data, data + stream.Size());
}

// Writing leaves the position at the end, so it is set back to 0; otherwise a reader would find
// nothing left to read.
TMemoryStream StreamOf(const Bytes& bytes) {
  TMemoryStream stream;
  stream.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  stream.SetPosition(0);
  return stream;
}

TEST(Filer, IntegersTakeTheFewestBytesLittleEndian) {
  struct Case {
    std::int32_t value;
    Bytes bytes;
  };
  // The rows sit on both sides of each size limit. For example, 127 still fits a signed byte,
  // while 128 needs two bytes and comes out as 80 00; -129 is FF7F in 16 bits and so is stored as
  // 7F FF.
  const Case cases[] = {
      {0, {vaInt8, 0x00}},
      {-128, {vaInt8, 0x80}},
      {127, {vaInt8, 0x7F}},
      {128, {vaInt16, 0x80, 0x00}},
      {-129, {vaInt16, 0x7F, 0xFF}},
      {32767, {vaInt16, 0xFF, 0x7F}},
      {32768, {vaInt32, 0x00, 0x80, 0x00, 0x00}},
      {0x1FFFFFFF, {vaInt32, 0xFF, 0xFF, 0xFF, 0x1F}},
      {INT32_MIN, {vaInt32, 0x00, 0x00, 0x00, 0x80}},
  };
  for (const Case& c : cases) {
    const Bytes bytes = Written([&](TWriter& w) { w.WriteInteger(c.value); });
    EXPECT_EQ(bytes, c.bytes) << c.value;
    TMemoryStream stream = StreamOf(bytes);
    TReader reader(stream);
    EXPECT_EQ(reader.ReadInteger(), c.value);
    // The reader must stop exactly behind the value, or the next one in the stream would be read
    // from the wrong place.
    EXPECT_EQ(stream.Position(), stream.Size());
  }
}

TEST(Filer, TextsCarryTheirLengthAndWideTextIsConvertedToTheCodePage) {
  // The length takes four bytes, low byte first, ahead of the text.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteString("ab"); }), (Bytes{vaString, 2, 0, 0, 0, 'a', 'b'}));
  // Wide text counts 16-bit units, not bytes: one unit gives length 1 but two bytes, 16 04.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteWideString(u"\u0416"); }), (Bytes{vaWString, 1, 0, 0, 0, 0x16, 0x04}));
  TMemoryStream stream = StreamOf(Written([](TWriter& w) {
    w.WriteWideString(u"Жук \u4E2D");  // the last character is not in the code page
    w.WriteString(std::string("жук"_ansi));
    w.WriteString("");
  }));
  TReader reader(stream);
  // ReadString takes either kind of text. Wide text is converted on reading, and a character with
  // no place in the code page becomes a question mark.
  EXPECT_EQ(reader.ReadString(), std::string("Жук ?"_ansi));
  EXPECT_EQ(reader.ReadString(), std::string("жук"_ansi));
  EXPECT_EQ(reader.ReadString(), "");
}

TEST(Filer, NextValuePeeksAndListsAndBooleansRoundTrip) {
  TMemoryStream stream = StreamOf(Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteBoolean(true);
    w.WriteBoolean(false);
    w.WriteListEnd();
  }));
  TReader reader(stream);
  EXPECT_EQ(reader.NextValue(), vaList);
  // Looking at the type must not consume it, since ReadListBegin still has to find it.
  EXPECT_EQ(stream.Position(), 0);
  reader.ReadListBegin();
  EXPECT_FALSE(reader.EndOfList());
  EXPECT_FALSE(reader.NextIsInteger());
  EXPECT_TRUE(reader.ReadBoolean());
  EXPECT_FALSE(reader.ReadBoolean());
  EXPECT_TRUE(reader.EndOfList());
  reader.ReadListEnd();
}

TEST(Filer, AValueOfAnotherTypeRaisesTheReaderError) {
  struct Case {
    const char* name;
    TWriterProc write;
    TReaderProc read;
  };
  const Case cases[] = {
      {"string for integer", [](TWriter& w) { w.WriteString("1"); }, [](TReader& r) { r.ReadInteger(); }},
      {"integer for string", [](TWriter& w) { w.WriteInteger(1); }, [](TReader& r) { r.ReadString(); }},
      {"integer for boolean", [](TWriter& w) { w.WriteInteger(1); }, [](TReader& r) { r.ReadBoolean(); }},
      {"boolean for list", [](TWriter& w) { w.WriteBoolean(true); }, [](TReader& r) { r.ReadListBegin(); }},
      {"string for list end", [](TWriter& w) { w.WriteString(""); }, [](TReader& r) { r.ReadListEnd(); }},
  };
  for (const Case& c : cases) {
    TMemoryStream stream = StreamOf(Written(c.write));
    TReader reader(stream);
    EXPECT_THROW(c.read(reader), EReadError) << c.name;
  }
  // NextValue checks the type byte too, so a byte it does not know raises even when nothing is
  // read past it.
  TMemoryStream unknownType = StreamOf({0x2A});
  EXPECT_THROW(TReader(unknownType).NextValue(), EReadError);
}

TEST(Filer, TruncatedValuesRaiseAndADamagedLengthAllocatesNothing) {
  // The encoded sizes are 5 bytes for the integer, 1 + 4 + 4 for the text and 1 + 4 + 8 for the
  // wide text, 27 in all, so the cuts run from 0 to 26.
  const Bytes whole = Written([](TWriter& w) {
    w.WriteInteger(100000);
    w.WriteString("text");
    w.WriteWideString(u"wide");
  });
  // Every cut inside a value raises; none reads beyond the bytes that are there.
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    TMemoryStream stream = StreamOf(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    TReader reader(stream);
    // The error may come from any of the three reads. A cut at 5 lets the integer through and
    // fails on the first string; a cut at 26 fails only on the last.
    EXPECT_THROW(
        {
          reader.ReadInteger();
          reader.ReadString();
          reader.ReadString();
        },
        EReadError)
        << cut;
  }
  // The first length promises far more than the one byte present, the second is -1 as a signed
  // number, and the third asks for 3 units, or 6 bytes, where only 5 follow.
  for (const Bytes& damaged : {Bytes{vaString, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, Bytes{vaString, 0xFF, 0xFF, 0xFF, 0xFF},
                               Bytes{vaWString, 3, 0, 0, 0, 'a', 0, 'b', 0, 'c'}}) {
    TMemoryStream stream = StreamOf(damaged);
    TReader reader(stream);
    EXPECT_THROW(reader.ReadString(), EReadError);
  }
}

TEST(Filer, PropertiesAreWrittenOnlyWithDataAndReadByName) {
  std::vector<std::string> read;
  // One definition serves both directions: the writer calls the second callback if the last
  // argument is true, and the reader calls the first when it meets the name.
  auto define = [&](TFiler& filer) {
    for (const char* name : {"Empty", "Lines", "Keys"}) {
      filer.DefineProperty(
          name, [&, name](TReader& r) { read.push_back(name + std::string(":") + r.ReadString()); },
          [name](TWriter& w) { w.WriteString(name); }, std::string(name) != "Empty");
    }
  };
  const Bytes bytes = Written([&](TWriter& w) { w.WriteProperties(define); });
  // A property name has a single length byte, while its string value has a type byte and a
  // four-byte length.
  EXPECT_EQ(bytes.size(), (1 + 5 + 1 + 4 + 5) + (1 + 4 + 1 + 4 + 4) + 1u);  // name, string; name, string; end
  EXPECT_EQ(bytes.back(), vaNull);
  TMemoryStream stream = StreamOf(bytes);
  TReader reader(stream);
  reader.ReadProperties(define);
  EXPECT_EQ(read, (std::vector<std::string>{"Lines:Lines", "Keys:Keys"}));

  // A name that the definition does not know cannot be skipped silently; it raises.
  TMemoryStream unknown = StreamOf(Written([](TWriter& w) {
    w.WriteStr("Other");
    w.WriteInteger(1);
    w.WriteListEnd();
  }));
  TReader unknownReader(unknown);
  EXPECT_THROW(unknownReader.ReadProperties(define), EReadError);
  // 256 characters are one more than a single length byte can count.
  EXPECT_THROW(Written([](TWriter& w) { w.WriteStr(std::string(256, 'n')); }), EWriteError);
}

}  // namespace
