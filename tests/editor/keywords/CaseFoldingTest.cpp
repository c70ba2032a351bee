#include "editor/keywords/CaseFolding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/CodePage.h"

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

TEST(CaseFolding, UserDefinedUsesTheInstalledProcedureElseAscii) {
  EXPECT_EQ(lxFolded("ab" + std::string("я"_ansi), lxuUserDefined), "AB" + std::string("я"_ansi));
  UserUpperCaseProc = [](char* text) {
    for (; *text; ++text) *text = '*';
  };
  EXPECT_EQ(lxFolded("abc", lxuUserDefined), "***");
  UserUpperCaseProc = nullptr;
}

}  // namespace
