/*
 * Checks TRegistry against a text store in a scratch folder, by what its calls return and by the
 * exact bytes they leave on disk. The fixture points PLATFORM_REGISTRY at a file whose folders do
 * not exist yet, so a test either lets OpenKey make them or creates them before writing a store by
 * hand. Tests that need an open key set RootKey first, because the default root opens nothing.
 * Refusals show in two ways: OpenKey returns false, while refused writes and reads of the wrong
 * type throw ERegistryException.
 */
#include "platform/rtl/settings/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RtlTestSupport.h"

namespace {

using rtl_test::ReadBytes;
using rtl_test::ScopedEnv;
using rtl_test::WriteBytes;

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.Valid()); }

  // The declaration order matters: store_ is built from dir_, and env_ from store_. Destruction
  // runs backwards, so the variable is restored before the folder goes.
  rtl_test::TempDir dir_;
  const std::string store_ = dir_ / "config/tolvane/registry.ini";
  ScopedEnv env_{"PLATFORM_REGISTRY", store_};
};

TEST_F(RegistryTest, StorePathFollowsTheEnvironment) {
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(RegistryStorePath(), store_);
  }
  // Unsets the fixture's own setting for the rest of the test, so that the fallbacks show:
  // XDG_CONFIG_HOME first, then .config under HOME.
  ScopedEnv noStore("PLATFORM_REGISTRY", std::nullopt);
  ScopedEnv home("HOME", "/home/op");
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", "/xdg");
    EXPECT_EQ(RegistryStorePath(), "/xdg/tolvane/registry.ini");
  }
  ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(RegistryStorePath(), "/home/op/.config/tolvane/registry.ini");
}

TEST_F(RegistryTest, OnlyLocalMachineHasAStore) {
  TRegistry reg;
  EXPECT_EQ(reg.RootKey, HKEY_CURRENT_USER);
  // Even with creation asked for, the default root is refused before any folder is made.
  EXPECT_FALSE(reg.OpenKey("Software\\Tolvane", true));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config"));
}

TEST_F(RegistryTest, MissingKeyOpensOnlyWhenCreated) {
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  EXPECT_FALSE(reg.OpenKey("\\Software\\Tolvane", false));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config"));

  ASSERT_TRUE(reg.OpenKey("\\Software\\Tolvane", true));
  EXPECT_EQ(ReadBytes(store_), "[Software\\Tolvane]\r\n");

  TRegistry again;
  again.RootKey = HKEY_LOCAL_MACHINE;
  // Key names match whatever their case and with or without a leading backslash, so asking to
  // create the key again must not add a second section.
  EXPECT_TRUE(again.OpenKey("SOFTWARE\\tolvane", false));
  EXPECT_TRUE(again.OpenKey("\\software\\TOLVANE", true));
  EXPECT_FALSE(again.OpenKey("Software\\Tolvane\\Radio", false));
  EXPECT_EQ(ReadBytes(store_), "[Software\\Tolvane]\r\n");
}

TEST_F(RegistryTest, ValuesRoundTripInTheirStoredForm) {
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(reg.OpenKey("Software\\Tolvane\\Radio", true));
  reg.WriteString("Port", "  COM1  ");
  reg.WriteInteger("Baud", 42);
  // Integers are stored as eight hex digits of their 32-bit pattern: 42 becomes 0000002a and -1
  // becomes ffffffff, which must read back as signed.
  reg.WriteInteger("Offset", -1);
  // A second write replaces the value where it stands: Port stays ahead of Baud although it is
  // written last.
  reg.WriteString("Port", "COM3");
  EXPECT_EQ(ReadBytes(store_),
            "[Software\\Tolvane\\Radio]\r\nPort=\"COM3\"\r\nBaud=dword:0000002a\r\nOffset=dword:ffffffff\r\n");

  TRegistry reader;
  reader.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(reader.OpenKey("software\\tolvane\\radio", false));
  EXPECT_TRUE(reader.ValueExists("PORT"));
  EXPECT_EQ(reader.ReadString("port"), "COM3");
  EXPECT_EQ(reader.ReadInteger("baud"), 42);
  EXPECT_EQ(reader.ReadInteger("Offset"), -1);
  // The reader opened its key before this value existed, so it must see what another object has
  // written since.
  reg.WriteString("Text", "  dword:1  ");
  EXPECT_EQ(reader.ReadString("Text"), "  dword:1  ");  // quoting keeps a string a string
}

TEST_F(RegistryTest, ReadsAHandWrittenStore) {
  std::filesystem::create_directories(dir_ / "config/tolvane");
  WriteBytes(store_,
             "; installed by the set-up tool\n"
             "[SOFTWARE\\Tolvane\\Radio]\n"
             "Port = COM2\n"
             "Baud=DWORD:1F\n");
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Tolvane\\Radio", false));
  EXPECT_EQ(reg.ReadString("Port"), "COM2");
  // The digits after dword: are hexadecimal: 1F is 1 * 16 + 15 = 31.
  EXPECT_EQ(reg.ReadInteger("Baud"), 31);
}

TEST_F(RegistryTest, StoreWithOtherLineEndsReadsAndRewritesUnchanged) {
  const struct {
    const char* name;
    const char* store;
  } rows[] = {
      {"CrOnly", "[K]\rDir=\"/srv/a b\"\rNum=dword:00000007\r"},
      {"Utf8Bom", "\xEF\xBB\xBF[K]\r\nDir=\"/srv/a b\"\r\nNum=dword:00000007\r\n"},
  };
  std::filesystem::create_directories(dir_ / "config/tolvane");
  for (const auto& row : rows) {
    WriteBytes(store_, row.store);
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg.OpenKey("K", false)) << row.name;
    EXPECT_EQ(reg.ReadString("Dir"), "/srv/a b") << row.name;
    EXPECT_EQ(reg.ReadInteger("Num"), 7) << row.name;
    // Writing back the values just read must reproduce the file byte for byte, its line ends and
    // byte order mark included.
    EXPECT_NO_THROW(reg.WriteString("Dir", reg.ReadString("Dir"))) << row.name;
    EXPECT_NO_THROW(reg.WriteInteger("Num", reg.ReadInteger("Num"))) << row.name;
    EXPECT_EQ(ReadBytes(store_), row.store) << row.name;
  }
}

TEST_F(RegistryTest, WrongOrMissingTypesRaise) {
  std::filesystem::create_directories(dir_ / "config/tolvane");
  WriteBytes(store_,
             "[K]\r\n"
             "Str=\"5\"\r\n"
             "Num=dword:00000005\r\n"
             "Empty=dword:\r\n"
             "Long=dword:123456789\r\n"
             "Bad=dword:12x\r\n");
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(reg.OpenKey("K", false));
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_FALSE(reg.ValueExists("Missing"));
  EXPECT_THROW(reg.ReadString("Num"), ERegistryException);
  // In turn: no such value, a quoted string, no digits, nine digits where 32 bits hold eight, and
  // a character that is not hexadecimal.
  for (const char* name : {"Missing", "Str", "Empty", "Long", "Bad"}) {
    EXPECT_THROW(reg.ReadInteger(name), ERegistryException) << name;
  }
}

TEST_F(RegistryTest, UnwritableStoreFailsQuietlyOnOpenAndLoudlyOnWrite) {
  WriteBytes(dir_ / "plain", "not a folder");
  // A regular file stands where the folder should be, so the store cannot be made even by root,
  // whom permissions would not stop.
  ScopedEnv store("PLATFORM_REGISTRY", dir_ / "plain/registry.ini");
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  // Starts as true so that only a returned false can satisfy the check below.
  bool opened = true;
  EXPECT_NO_THROW(opened = reg.OpenKey("Software\\Tolvane", true));
  EXPECT_FALSE(opened);
  EXPECT_THROW(reg.WriteString("Port", "COM1"), ERegistryException);
  EXPECT_THROW(reg.WriteInteger("Baud", 1), ERegistryException);
  EXPECT_EQ(ReadBytes(dir_ / "plain"), "not a folder");
}

TEST_F(RegistryTest, ClosedKeyHasNoValues) {
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(reg.OpenKey("K", true));
  reg.WriteInteger("N", 1);
  reg.CloseKey();
  // After CloseKey a value that was stored looks missing: reading a string gives an empty one,
  // while reading or writing an integer raises.
  EXPECT_FALSE(reg.ValueExists("N"));
  EXPECT_EQ(reg.ReadString("N"), "");
  EXPECT_THROW(reg.ReadInteger("N"), ERegistryException);
  EXPECT_THROW(reg.WriteInteger("N", 2), ERegistryException);
}

TEST_F(RegistryTest, UnstorableValueRaisesAndKeepsTheStore) {
  TRegistry reg;
  reg.RootKey = HKEY_LOCAL_MACHINE;
  ASSERT_TRUE(reg.OpenKey("K", true));
  const auto before = ReadBytes(store_);
  // The store keeps one value to a line, so a line break inside a value would split it into two
  // lines.
  EXPECT_THROW(reg.WriteString("Text", "line1\r\nline2"), ERegistryException);
  EXPECT_THROW(reg.WriteString("", "x"), ERegistryException);
  EXPECT_EQ(ReadBytes(store_), before);
  EXPECT_FALSE(reg.OpenKey("Bad\nKey", true));
  // Nothing is left of this name once its leading backslash is dropped.
  EXPECT_FALSE(reg.OpenKey("\\", true));
  EXPECT_EQ(ReadBytes(store_), before);
}

}  // namespace
