// The settings file through the profile functions, read key by key as the program reads it:
// each read is repeatable and agrees with the existence checks, no value spans a line, and
// a save of the values read (as the settings dialog saves them) succeeds, reads back as
// written, leaves the keys it does not write alone, and changes nothing when repeated. The
// beacon text, shown through the toolkit, survives the trip to Unicode and back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/rtl/core/SysUtils.h"
#include "platform/rtl/settings/IniFile.h"
#include "platform/rtl/text/CConvert.h"
#include "platform/rtl/text/CodePage.h"

namespace {

enum class Kind { Int, Decimal, Text, ReadOnly };

struct Key {
  const char* section;
  const char* name;
  const char* def;
  Kind kind;
};

// Every key the program reads, with the default it reads it with.
const Key kKeys[] = {
    {"Main", "OnTop", "0", Kind::ReadOnly},
    {"Main", "PttPortType", "0", Kind::Int},
    {"Main", "PttPortNumber", "1", Kind::Int},
    {"Main", "PttPin", "2", Kind::Int},
    {"Main", "PowerPin1", "0", Kind::Int},
    {"Main", "PowerPin2", "0", Kind::Int},
    {"Main", "XPortAddress", "888", Kind::Int},
    {"Main", "TxCenterFreq", "1700000", Kind::Int},
    {"Main", "SpeedX", "2", Kind::Int},
    {"Main", "ShiftX", "2", Kind::Int},
    {"Main", "Reverse", "0", Kind::Int},
    {"Main", "UseCwId", "0", Kind::Int},
    {"Main", "TxPeriod", "0", Kind::Int},
    {"Main", "OutSoundCardNumber", "-2", Kind::Int},
    {"Main", "OutputCardChannel", "0", Kind::Int},
    {"Main", "OutSamplingFreq", "48000.0", Kind::Decimal},
    {"Main", "BeaconText", "", Kind::Text},
    {"Screen", "Left", "-1", Kind::Int},
    {"Screen", "Top", "-1", Kind::Int},
    {"Screen", "Height", "-1", Kind::Int},
    {"Screen", "Width", "-1", Kind::Int},
};

struct Read {
  bool exists = false;
  std::string text;
  int number = 0;
  double decimal = 0.0;
};

int IntOf(const std::string& text, const char* def) {
  int value = 0;
  if (ScanInt(text, value)) return value;
  FuzzCheck(ScanInt(def, value), "a default is not a number");
  return value;
}

double DecimalOf(std::string text) {
  for (char& c : text) {
    if (c == ',') c = '.';
  }
  double value = 0.0;
  return ScanDouble(text, value) ? value : 0.0;
}

// Short texts must convert as the C library converts them; longer ones wrap, which the
// C library leaves undefined.
void CheckScanInt(const std::string& text, int value) {
  std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string::npos) return;
  if (text[i] == '+' || text[i] == '-') ++i;
  const std::size_t digits = text.find_first_not_of("0123456789", i);
  if ((digits == std::string::npos ? text.size() : digits) - i > 9) return;
  FuzzCheck(std::strtol(text.c_str(), nullptr, 10) == value, "ScanInt differs from strtol");
}

Read ReadKey(const TIniFile& ini, const Key& key) {
  Read read;
  read.exists = ini.ValueExists(key.section, key.name);
  read.text = ini.ReadString(key.section, key.name, key.def);
  FuzzCheck(read.text == ini.ReadString(key.section, key.name, key.def), "a second read differs");
  FuzzCheck(read.exists || read.text == key.def, "a missing key does not give its default");
  FuzzCheck(!read.exists || ini.ReadString(key.section, key.name, "\x01") == read.text,
            "an existing key depends on the default");
  FuzzCheck(!read.exists || ini.SectionExists(key.section), "a key outside any section");
  FuzzCheck(read.text.find_first_of("\r\n") == std::string::npos, "a value spans lines");
  if (key.kind == Kind::Int || key.kind == Kind::ReadOnly) {
    read.number = IntOf(read.text, key.def);
    if (ScanInt(read.text, read.number)) CheckScanInt(read.text, read.number);
  }
  read.decimal = DecimalOf(read.text);
  return read;
}

void CheckBeaconText(const std::string& ansi) {
  std::string expected = ansi;
  for (char& c : expected) {
    if (c == '\x98') c = '?';  // the code page leaves 0x98 unassigned
  }
  FuzzCheck(Utf8ToAnsi(AnsiToUtf8(ansi)) == expected, "UTF-8 round trip of the beacon text");
  FuzzCheck(Utf16ToAnsi(AnsiToUtf16(ansi)) == expected, "UTF-16 round trip of the beacon text");
}

void Save(TIniFile& ini, const std::vector<Read>& reads) {
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const Key& key = kKeys[i];
    const Read& read = reads[i];
    switch (key.kind) {
      case Kind::Int:
        ini.WriteInteger(key.section, key.name, read.number);
        break;
      case Kind::Decimal:
        ini.WriteFloat(key.section, key.name, read.decimal);
        break;
      case Kind::Text:
        ini.WriteString(key.section, key.name, "\"" + read.text + "\"");
        break;
      case Kind::ReadOnly:
        break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  const std::string path = ScratchPath("TOLVANE.INI");
  WriteFileBytes(path, data, size);
  TIniFile ini(path);

  std::vector<Read> reads;
  for (const Key& key : kKeys) reads.push_back(ReadKey(ini, key));
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    if (kKeys[i].kind == Kind::Text) CheckBeaconText(reads[i].text);
  }

  try {
    Save(ini, reads);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    FuzzCheck(false, "saving the values just read failed");
  }
  const std::string saved = ReadFileBytes(path);
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const Key& key = kKeys[i];
    const Read again = ReadKey(ini, key);
    switch (key.kind) {
      case Kind::Int:
        FuzzCheck(again.exists && again.number == reads[i].number, "an integer does not read back");
        break;
      case Kind::Decimal:
        FuzzCheck(again.exists && again.text == FloatToStr(reads[i].decimal), "a number does not read back");
        break;
      case Kind::Text:
        FuzzCheck(again.exists && again.text == reads[i].text, "the text does not read back");
        break;
      case Kind::ReadOnly:
        FuzzCheck(again.exists == reads[i].exists && again.text == reads[i].text, "a key not written changed");
        break;
    }
    reads[i] = again;
  }
  try {
    Save(ini, reads);
  } catch (const Exception&) {
    FuzzCheck(false, "saving again failed");
  }
  FuzzCheck(ReadFileBytes(path) == saved, "a second save changed the file");
  return 0;
}
