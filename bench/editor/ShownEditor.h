#pragma once
// An editor as a user meets it: shown offscreen with a text area of 800 x 600 in DejaVu Sans
// Mono 10, focused, its text loaded from a file and painted once. The memo and each peer open
// one; the timed cases drive all of them alike.

#include <memory>
#include <string>

class QWidget;

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

class ShownEditor {
 public:
  virtual ~ShownEditor() = default;
  // Takes the key events; its repaint shows what they changed.
  virtual QWidget& Widget() = 0;
  virtual void PlaceCaret(long line, long column) = 0;
  // Replaces every occurrence of what (matching case, parts of words too) by with, one after
  // another from the text's start as a user's "replace all" does, each its own edit; returns
  // how many there were.
  virtual long ReplaceAll(const std::string& what, const std::string& with) = 0;
};

// Reads the file, sets its text (word wrap on or off) and paints the editor once.
using OpenEditor = std::unique_ptr<ShownEditor> (*)(const std::string& path, bool wrap);
