#pragma once
// The binary form in which components store their properties: a property is its name
// followed by one typed value, and the properties of an object end with a list end. Every
// value starts with a byte naming its type; integers take the fewest bytes that hold them,
// all little-endian. Lists of values (list begin ... list end) carry what a single value
// cannot, such as the entries of a string list.
//
// A reader checks every value's type against what the caller asks for and raises EReadError
// when it differs, and never reads past the end of the stream: a truncated form raises
// EReadError too, and a length that the rest of the stream cannot hold is refused before
// anything is allocated for it.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/objects/Classes.h"
#include "platform/rtl/objects/Streams.h"
#include "platform/rtl/text/CodePage.h"

enum TValueType : std::uint8_t {
  vaNull = 0,  // ends a list and the properties of an object
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaString = 5,   // 8-bit text in the system code page, 32-bit length
  vaWString = 6,  // UTF-16 code units, 32-bit count
  vaFalse = 7,
  vaTrue = 8,
};

class TReader;
class TWriter;
using TReaderProc = std::function<void(TReader&)>;
using TWriterProc = std::function<void(TWriter&)>;

// What an object hands its stored properties to, whichever way they travel.
class TFiler : public TObject {
 public:
  // A reader calls ReadData when the property read now has this name; a writer stores the
  // property through WriteData only when HasData.
  virtual void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                              bool HasData) = 0;
};

// Names which properties an object stores, by calling DefineProperty on the filer.
using TDefineProperties = std::function<void(TFiler&)>;

class TReader : public TFiler {
 public:
  explicit TReader(TStream& stream) : stream_(stream) {}

  void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  // Reads properties up to the list end; a property that none of the definitions names
  // raises EReadError.
  void ReadProperties(const TDefineProperties& define);

  // The type of the next value, left unread.
  TValueType NextValue();
  TValueType ReadValue();
  bool EndOfList() { return NextValue() == vaNull; }
  bool NextIsInteger();
  void ReadListBegin() { CheckValue(vaList); }
  void ReadListEnd() { CheckValue(vaNull); }
  std::int32_t ReadInteger();
  bool ReadBoolean();
  // Wide text is converted to the system code page.
  AnsiString ReadString();
  // A property name.
  std::string ReadStr();

 private:
  void CheckValue(TValueType expected);
  void ReadRaw(void* buffer, std::int32_t count) { stream_.ReadBuffer(buffer, count); }
  std::int32_t ReadLength(std::int32_t unitSize);

  TStream& stream_;
  std::string property_;
  bool propertyRead_ = false;
};

class TWriter : public TFiler {
 public:
  explicit TWriter(TStream& stream) : stream_(stream) {}

  void DefineProperty(const std::string& Name, const TReaderProc& ReadData, const TWriterProc& WriteData,
                      bool HasData) override;
  // Writes the defined properties and the list end after them.
  void WriteProperties(const TDefineProperties& define);

  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  void WriteInteger(std::int32_t value);
  void WriteBoolean(bool value) { WriteValue(value ? vaTrue : vaFalse); }
  void WriteString(const AnsiString& value);
  void WriteWideString(const std::u16string& value);
  // A property name (at most 255 bytes).
  void WriteStr(const std::string& value);

 private:
  void WriteValue(TValueType type) { WriteRaw(&type, 1); }
  void WriteRaw(const void* buffer, std::int32_t count) { stream_.WriteBuffer(buffer, count); }
  // Refuses a text whose bytes a 32-bit length cannot count.
  void WriteLength(std::size_t length, std::size_t unitSize);

  TStream& stream_;
};
