#pragma once
// The edits both contenders of the edit benchmark make, as byte positions in a CR LF text
// (where the memo's positions and the byte offsets agree).

#include <cstdint>
#include <string>
#include <vector>

struct Replacement {
  std::int32_t pos = 0;
  std::int32_t removed = 0;
  std::string text;
};

struct EditScript {
  std::string document;                // the text both start from
  std::vector<Replacement> keystrokes;  // typing in the middle, one character each
  std::vector<Replacement> breaks;      // Enter in the middle
  std::vector<Replacement> scattered;   // replacements all over the text
};

// lines paragraphs of 38 characters; keystrokes, breaks and scattered edits as asked.
EditScript MakeEditScript(std::int32_t lines, std::int32_t keystrokes, std::int32_t breaks, std::int32_t scattered);

struct EditTimes {
  double keystrokeUs = 0;  // per keystroke
  double breakUs = 0;      // per break
  double scatteredMs = 0;  // all scattered replacements together
  std::string finalText;
};
