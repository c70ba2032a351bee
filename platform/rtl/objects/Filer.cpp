/*
 * Turns property values into typed bytes on a TStream and back. One define callback serves both
 * directions: WriteProperties runs it once and each DefineProperty call with data appends a name
 * and its value, while ReadProperties runs it again for each name it reads and DefineProperty
 * takes the value only where that name matches. The fields property_ and propertyRead_ carry the
 * current name and its outcome between those two methods. Integers and lengths go through the
 * little-endian helpers, so the bytes do not depend on the host.
 */
#include "platform/rtl/objects/Filer.h"

#include <limits>

namespace {

// The length travels in one byte, so 255 is the longest name it can state.
constexpr std::size_t kMaxNameLength = 255;

[[noreturn]] void InvalidValue() { throw EReadError("Invalid property value"); }

std::uint32_t FromLittleEndian(const std::uint8_t* bytes, int size) {
  std::uint32_t value = 0;
  // Starts at the highest byte: the bytes 34 12 (hex) give 0x12, then 0x1234.
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void ToLittleEndian(std::uint32_t value, std::uint8_t* bytes, int size) {
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

void TReader::DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& /*WriteData*/,
                             bool /*HasData*/) {
  if (propertyRead_ || Name != property_) return;
  // ReadData must consume the whole value, since nothing skips leftovers and they would be taken
  // for the next property.
  ReadData(*this);
  propertyRead_ = true;
}

void TReader::ReadProperties(const TDefineProperties& define) {
  while (!EndOfList()) {
    property_ = ReadStr();
    propertyRead_ = false;
    define(*this);
    // No definition took the name, so its value is still unread; going on would misread that value
    // as another property.
    if (!propertyRead_) throw EReadError("Property " + property_ + " does not exist");
  }
  ReadListEnd();
}

TValueType TReader::NextValue() {
  const TValueType type = ReadValue();
  // Steps back over the type byte just read, so the stream must be able to seek backwards.
  stream_.Seek(-1, soFromCurrent);
  return type;
}

bool TReader::NextIsInteger() {
  const TValueType type = NextValue();
  return type == vaInt8 || type == vaInt16 || type == vaInt32;
}

TValueType TReader::ReadValue() {
  std::uint8_t type = 0;
  ReadRaw(&type, 1);
  if (type > vaTrue) InvalidValue();
  return static_cast<TValueType>(type);
}

void TReader::CheckValue(TValueType expected) {
  if (ReadValue() != expected) InvalidValue();
}

std::int32_t TReader::ReadInteger() {
  std::uint8_t bytes[4] = {};
  switch (ReadValue()) {
    case vaInt8:
      ReadRaw(bytes, 1);
      // The cast through int8_t restores the sign: byte 0xFF becomes -1, not 255.
      return static_cast<std::int8_t>(bytes[0]);
    case vaInt16:
      ReadRaw(bytes, 2);
      return static_cast<std::int16_t>(FromLittleEndian(bytes, 2));
    case vaInt32:
      ReadRaw(bytes, 4);
      return static_cast<std::int32_t>(FromLittleEndian(bytes, 4));
    default:
      InvalidValue();
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaFalse:
      return false;
    case vaTrue:
      return true;
    default:
      InvalidValue();
  }
}

// unitSize is the number of bytes per counted unit. Dividing the bytes left by it avoids an
// overflowing product: with 10 bytes left and units of 2, a count above 5 is refused.
std::int32_t TReader::ReadLength(std::int32_t unitSize) {
  std::uint8_t bytes[4] = {};
  ReadRaw(bytes, 4);
  const auto length = static_cast<std::int32_t>(FromLittleEndian(bytes, 4));
  // Checked against what is left, so that a damaged length allocates nothing.
  if (length < 0 || length > (stream_.Size() - stream_.Position()) / unitSize) {
    throw EReadError("Stream read error");
  }
  return length;
}

AnsiString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: {
      AnsiString text(static_cast<std::size_t>(ReadLength(1)), '\0');
      ReadRaw(text.data(), static_cast<std::int32_t>(text.size()));
      return text;
    }
    case vaWString: {
      const std::int32_t count = ReadLength(2);
      std::string bytes(static_cast<std::size_t>(count) * 2, '\0');
      ReadRaw(bytes.data(), count * 2);
      std::u16string text(static_cast<std::size_t>(count), u'\0');
      for (std::size_t i = 0; i < text.size(); ++i) {
        text[i] =
            static_cast<char16_t>(FromLittleEndian(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 2 * i, 2));
      }
      return Utf16ToAnsi(text);
    }
    default:
      InvalidValue();
  }
}

std::string TReader::ReadStr() {
  std::uint8_t length = 0;
  ReadRaw(&length, 1);
  std::string name(length, '\0');
  ReadRaw(name.data(), length);
  return name;
}

void TWriter::DefineProperty(const std::string& Name, const TReaderProc& /*ReadData*/, const TWriterProc& WriteData,
                             bool HasData) {
  if (!HasData) return;
  WriteStr(Name);
  WriteData(*this);
}

void TWriter::WriteProperties(const TDefineProperties& define) {
  define(*this);
  WriteListEnd();
}

// 200 does not fit eight signed bits, so it goes out as vaInt16 followed by C8 00 (hex), three
// bytes in all.
void TWriter::WriteInteger(std::int32_t value) {
  std::uint8_t bytes[5] = {};
  int size = 4;
  if (value >= std::numeric_limits<std::int8_t>::min() && value <= std::numeric_limits<std::int8_t>::max()) {
    bytes[0] = vaInt8;
    size = 1;
  } else if (value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max()) {
    bytes[0] = vaInt16;
    size = 2;
  } else {
    bytes[0] = vaInt32;
  }
  ToLittleEndian(static_cast<std::uint32_t>(value), bytes + 1, size);
  WriteRaw(bytes, size + 1);
}

void TWriter::WriteLength(std::size_t length, std::size_t unitSize) {
  // The limit is on bytes although the count written is in units: with units of 2, the largest
  // count is 1073741823.
  if (length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / unitSize) {
    throw EWriteError("Stream write error");
  }
  std::uint8_t bytes[4] = {};
  ToLittleEndian(static_cast<std::uint32_t>(length), bytes, 4);
  WriteRaw(bytes, 4);
}

void TWriter::WriteString(const AnsiString& value) {
  WriteValue(vaString);
  WriteLength(value.size(), 1);
  WriteRaw(value.data(), static_cast<std::int32_t>(value.size()));
}

void TWriter::WriteWideString(const std::u16string& value) {
  WriteValue(vaWString);
  WriteLength(value.size(), 2);
  std::string bytes(value.size() * 2, '\0');
  for (std::size_t i = 0; i < value.size(); ++i) {
    ToLittleEndian(value[i], reinterpret_cast<std::uint8_t*>(bytes.data()) + 2 * i, 2);
  }
  WriteRaw(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

void TWriter::WriteStr(const std::string& value) {
  // Checked before the length byte goes out, so a refused name writes nothing.
  if (value.size() > kMaxNameLength) throw EWriteError("Property name too long: " + value);
  const auto length = static_cast<std::uint8_t>(value.size());
  WriteRaw(&length, 1);
  WriteRaw(value.data(), length);
}
