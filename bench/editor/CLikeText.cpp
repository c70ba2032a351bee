/*
 * Builds a text of C-like lines by drawing from a small fixed set with a pseudo-random generator.
 * The seed is fixed, so a given line count gives the same text on every run.
 */
#include <cstdint>
#include <string>

#include "bench/editor/HighlightTimes.h"

std::string MakeCLikeText(long lines) {
  static const char* const kLines[] = {
      "/* Sums the values of one block and returns the total in units of a thousandth. */",
      "static int sum_block(const int *values, unsigned int count, double scale) {",
      "  int total = 0; // running sum",
      "  for (unsigned int i = 0; i < count; ++i) {",
      "    if (values[i] > 0 && values[i] != 42) total += values[i] * 3; else continue;",
      "  }",
      "  const char *label = \"block total with a rather long label that explains what it is\";",
      "  /* a comment that starts here",
      "     and goes on over a second line before it ends */",
      "  switch (count) { case 0: return 0; case 1: break; default: total /= (int)count; }",
      "  while (scale > 1.0) { scale = scale / 2.0; total = total + (int)(scale * 1000.0) - sizeof(double); }",
      "  return total; // done",
      "}",
      "",
      "typedef struct { long first; long second; char name[32]; } pair_record; /* kept short */",
  };
  // Lines are drawn singly, so a drawn comment opening may lack its own ending and runs on to the
  // next line that holds one.
  constexpr std::size_t kCount = sizeof kLines / sizeof kLines[0];
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 60);
  std::uint32_t seed = 2026;
  for (long i = 0; i < lines; ++i) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, so they are dropped.
    text += kLines[(seed >> 8) % kCount];
    if (i + 1 < lines) text += "\r\n";
  }
  return text;
}
