/*
 * Turns a readable list of characters and dot-dash strings into the 256-byte lookup table while
 * the program is being compiled. BuildMorseTable walks kEntries and has Encode pack each string
 * into a byte, and the result is then copied into the exported array. A throw reached on the way
 * is not a constant expression, so a mistake in the list stops the build instead of failing at run
 * time. Bytes that no entry names stay zero.
 */
#include "app/MorseTable.h"

#include <array>
#include <string_view>

#include "platform/rtl/text/CodePage.h"

namespace {

// Every byte in `codes` is sent as `elements`.
struct MorseEntry {
  // Each byte is a character of its own, not part of a sequence: ")[]{}" gives five characters the
  // same code.
  std::string_view codes;
  std::string_view elements;
};

constexpr MorseEntry kEntries[] = {
    // Latin letters, small and capital alike.
    {"aA", ".-"},   {"bB", "-..."}, {"cC", "-.-."}, {"dD", "-.."},  {"eE", "."},    {"fF", "..-."},
    {"gG", "--."},  {"hH", "...."}, {"iI", ".."},   {"jJ", ".---"}, {"kK", "-.-"},  {"lL", ".-.."},
    {"mM", "--"},   {"nN", "-."},   {"oO", "---"},  {"pP", ".--."}, {"qQ", "--.-"}, {"rR", ".-."},
    {"sS", "..."},  {"tT", "-"},    {"uU", "..-"},  {"vV", "...-"}, {"wW", ".--"},  {"xX", "-..-"},
    {"yY", "-.--"}, {"zZ", "--.."},

    {"0", "-----"}, {"1", ".----"}, {"2", "..---"}, {"3", "...--"}, {"4", "....-"},
    {"5", "....."}, {"6", "-...."}, {"7", "--..."}, {"8", "---.."}, {"9", "----."},

    {"\"", ".-..-."},
    {"#\x7F", "......."},
    {"$", "...-.-"},
    {"&", "-...-.-"},
    {"'", ".----."},
    {"(", "-.--."},
    {")[]{}", "-.--.-"},
    {"+<", ".-.-."},
    {",\\|", "--..--"},
    {"-", "-....-"},
    {".", ".-.-.-"},
    {"/", "-..-."},
    {":", "---..."},
    {";", "-.-.-."},
    {"=", "-...-"},
    {">", ".-..."},
    {"?", "..--.."},
    {"@", "-.-.-"},
    {"^~", "----.-"},
    {"\x82\x84", "."},

    // Cyrillic letters, capital and small alike.
    {"Аа"_ansi, ".-"},   {"Бб"_ansi, "-..."}, {"Вв"_ansi, ".--"},  {"Гг"_ansi, "--."},
    {"Дд"_ansi, "-.."},  {"Ее"_ansi, "."},    {"Жж"_ansi, "...-"}, {"Зз"_ansi, "--.."},
    {"Ии"_ansi, ".."},   {"Йй"_ansi, ".---"}, {"Кк"_ansi, "-.-"},  {"Лл"_ansi, ".-.."},
    {"Мм"_ansi, "--"},   {"Нн"_ansi, "-."},   {"Оо"_ansi, "---"},  {"Пп"_ansi, ".--."},
    {"Рр"_ansi, ".-."},  {"Сс"_ansi, "..."},  {"Тт"_ansi, "-"},    {"Уу"_ansi, "..-"},
    {"Фф"_ansi, "..-."}, {"Хх"_ansi, "...."}, {"Цц"_ansi, "-.-."}, {"Чч"_ansi, "---."},
    {"Шш"_ansi, "----"}, {"Щщ"_ansi, "--.-"}, {"ЪъЬь"_ansi, "-..-"},
    {"Ыы"_ansi, "-.--"}, {"Ээ"_ansi, "..-.."}, {"Юю"_ansi, "..--"}, {"Яя"_ansi, ".-.-"},
};

// Shifts the elements in behind a leading 1, so "-.." goes 1, 11, 110, 1100 in binary and ends as
// 0x0C.
constexpr std::uint8_t Encode(std::string_view elements) {
  // Seven elements move the marker to bit 7; an eighth would push it out of the byte and lose the
  // length.
  if (elements.empty() || elements.size() > 7) throw "a Morse character has 1 to 7 elements";
  std::uint8_t code = 1;  // the marker
  for (const char element : elements) {
    if (element != '.' && element != '-') throw "Morse elements are dots and dashes";
    code = static_cast<std::uint8_t>((code << 1) | (element == '-' ? 1 : 0));
  }
  return code;
}

constexpr std::array<std::uint8_t, 256> BuildMorseTable() {
  std::array<std::uint8_t, 256> table{};
  for (const MorseEntry& entry : kEntries) {
    for (const char c : entry.codes) {
      // Without the cast, bytes from 0x80 up would become negative indexes where char is signed.
      std::uint8_t& slot = table[static_cast<unsigned char>(c)];
      // Zero can stand for a free slot because the marker keeps Encode from returning it.
      if (slot != 0) throw "a character is listed twice";
      slot = Encode(entry.elements);
    }
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kTable = BuildMorseTable();

static_assert(kTable['E'] == 0x02 && kTable['T'] == 0x03 && kTable['A'] == 0x05);
// Five dots leave the marker at bit 5, and seven, the longest code allowed, at bit 7.
static_assert(kTable['5'] == 0x20 && kTable['#'] == 0x80);

}  // namespace

// A plain array cannot be initialised from a std::array, so the built table is spelt out
// sixteen entries at a time; it stays constant data.
#define MORSE_ROW(n)                                                                          \
  kTable[(n) + 0x0], kTable[(n) + 0x1], kTable[(n) + 0x2], kTable[(n) + 0x3], kTable[(n) + 0x4], \
      kTable[(n) + 0x5], kTable[(n) + 0x6], kTable[(n) + 0x7], kTable[(n) + 0x8],               \
      kTable[(n) + 0x9], kTable[(n) + 0xA], kTable[(n) + 0xB], kTable[(n) + 0xC],               \
      kTable[(n) + 0xD], kTable[(n) + 0xE], kTable[(n) + 0xF]

// All sixteen rows must be listed: the compiler would fill a missing one with zeros, and its
// characters would be sent as word gaps.
constinit const std::uint8_t MorseTable[256] = {
    MORSE_ROW(0x00), MORSE_ROW(0x10), MORSE_ROW(0x20), MORSE_ROW(0x30),
    MORSE_ROW(0x40), MORSE_ROW(0x50), MORSE_ROW(0x60), MORSE_ROW(0x70),
    MORSE_ROW(0x80), MORSE_ROW(0x90), MORSE_ROW(0xA0), MORSE_ROW(0xB0),
    MORSE_ROW(0xC0), MORSE_ROW(0xD0), MORSE_ROW(0xE0), MORSE_ROW(0xF0),
};

#undef MORSE_ROW
