// The registry store file as the program reads it: the key opens as the store says, opening
// it with creation allowed keeps what the file held, DefaultDir and Isx64 read the same each
// time and either give a value or raise the registry's own exception, and a value read
// writes back and reads back unchanged, leaving the other value as it was.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "platform/rtl/settings/Registry.h"

namespace {

// The program spells the key differently for its two values.
constexpr const char* kDirKey = "\\Software\\Marvex\\Tolvane";
constexpr const char* kSwitchKey = "\\software\\Marvex\\Tolvane";

struct Outcome {
  bool exists = false;
  bool raised = false;
  std::string text;
  int number = 0;

  bool operator==(const Outcome&) const = default;
};

Outcome ReadDefaultDir(const TRegistry& registry) {
  Outcome out;
  out.exists = registry.ValueExists("DefaultDir");
  try {
    out.text = registry.ReadString("DefaultDir");
    FuzzCheck(out.exists || out.text.empty(), "a missing string is not empty");
    FuzzCheck(out.text.find_first_of("\r\n") == std::string::npos, "a string spans lines");
  } catch (const ERegistryException&) {
    FuzzCheck(out.exists, "a missing string raised");
    out.raised = true;
  }
  return out;
}

Outcome ReadIsx64(const TRegistry& registry) {
  Outcome out;
  out.exists = registry.ValueExists("Isx64");
  try {
    out.number = registry.ReadInteger("Isx64");
    FuzzCheck(out.exists, "a missing integer was read");
  } catch (const ERegistryException&) {
    out.raised = true;
  }
  return out;
}

bool Open(TRegistry& registry, const char* key, bool canCreate) {
  registry.RootKey = HKEY_LOCAL_MACHINE;
  return registry.OpenKey(key, canCreate);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 16)) return 0;
  static const std::string path = [] {
    std::string p = ScratchPath("registry.ini");
    ::setenv("PLATFORM_REGISTRY", p.c_str(), 1);
    return p;
  }();
  WriteFileBytes(path, data, size);
  const std::string original(reinterpret_cast<const char*>(data), size);

  TRegistry dir, sw;
  const bool existed = Open(dir, kDirKey, false);
  FuzzCheck(ReadFileBytes(path) == original, "opening without creation changed the store");
  FuzzCheck(Open(dir, kDirKey, true), "the key cannot be opened with creation allowed");
  const std::string opened = ReadFileBytes(path);
  FuzzCheck(existed ? opened == original : opened.compare(0, original.size(), original) == 0,
            "creating the key lost what the store held");
  FuzzCheck(Open(sw, kSwitchKey, false), "the key differs by the case of its name");

  const Outcome text = ReadDefaultDir(dir);
  const Outcome number = ReadIsx64(sw);
  FuzzCheck(ReadDefaultDir(dir) == text && ReadIsx64(sw) == number, "a second read differs");

  try {
    if (text.exists && !text.raised) {
      dir.WriteString("DefaultDir", text.text);
      FuzzCheck(ReadDefaultDir(dir) == text, "the string does not read back");
      FuzzCheck(ReadIsx64(sw) == number, "writing the string changed the integer");
    }
    if (number.exists && !number.raised) {
      sw.WriteInteger("Isx64", number.number);
      FuzzCheck(ReadIsx64(sw) == number, "the integer does not read back");
      FuzzCheck(ReadDefaultDir(dir) == text, "writing the integer changed the string");
      const std::string after = ReadFileBytes(path);
      sw.WriteInteger("Isx64", number.number);
      FuzzCheck(ReadFileBytes(path) == after, "a second write changed the store");
    }
  } catch (const ERegistryException& e) {
    std::fprintf(stderr, "%s\n", e.Message().c_str());
    FuzzCheck(false, "a value just read cannot be written back");
  }
  return 0;
}
