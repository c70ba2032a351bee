#include "editor/keywords/CaseFolding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/rtl/text/CodePage.h"

namespace {

TEST(CaseFolding, AsciiFoldsOnlyLatinLetters) {
  EXPECT_EQ(lxFolded(std::string("abz{`Z1") + std::string("ёжя"_ansi), lxuAscii),
            std::string("ABZ{`Z1") + std::string("ёжя"_ansi));
}

TEST(CaseFolding, AnsiFoldsTheCodePagesLettersToTheirCapitals) {
  // Every lower-case Cyrillic letter of the code page, against its capital.
  EXPECT_EQ(lxFolded(std::string("абвгдеёжзийклмнопрстуфхцчшщъыьэюяђѓєѕіїјљњћќўџґ"_ansi), lxuAnsi),
            std::string("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЂЃЄЅІЇЈЉЊЋЌЎЏҐ"_ansi));
  // Signs without a capital in the code page stay.
  EXPECT_EQ(lxFolded(std::string("µ«»№§"_ansi) + "\x98", lxuAnsi), std::string("µ«»№§"_ansi) + "\x98");
  EXPECT_EQ(lxCharUpper('q'), 'Q');
}

// Python's own code-page codec folds every byte whose capital the code page holds; the rest
// stay as they are.
TEST(CaseFolding, AnsiFoldingAgreesWithPythonsCodePageCodec) {
  FILE* python = popen(
      "/usr/bin/python3 -c \"import sys\n"
      "out = bytearray()\n"
      "for b in range(256):\n"
      "    try:\n"
      "        u = bytes([b]).decode('cp1251').upper().encode('cp1251')\n"
      "    except UnicodeError:\n"
      "        u = bytes([b])\n"
      "    out += u if len(u) == 1 else bytes([b])\n"
      "sys.stdout.buffer.write(out)\"",
      "r");
  ASSERT_NE(python, nullptr);
  std::string expected(256, '\0');
  const std::size_t got = fread(expected.data(), 1, expected.size(), python);
  if (pclose(python) != 0 || got != 256) GTEST_SKIP() << "python3 unavailable";
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(static_cast<unsigned char>(lxCharUpper(static_cast<char>(b))),
              static_cast<unsigned char>(expected[static_cast<std::size_t>(b)]))
        << "byte " << b;
  }
}

TEST(CaseFolding, UserDefinedUsesTheInstalledProcedureElseAscii) {
  EXPECT_EQ(lxFolded("ab" + std::string("я"_ansi), lxuUserDefined), "AB" + std::string("я"_ansi));
  UserUpperCaseProc = [](char* text) {
    for (; *text; ++text) *text = '*';
  };
  EXPECT_EQ(lxFolded("abc", lxuUserDefined), "***");
  UserUpperCaseProc = nullptr;
}

}  // namespace
