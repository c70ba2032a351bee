#pragma once
// The peer of the memo's paging: the toolkit's code editor showing a page of the same text
// from a given top line, rendered into an off-screen image.

#include <memory>
#include <string>

class ScintillaPager {
 public:
  ScintillaPager(const std::string& text, int width, int height);
  ~ScintillaPager();
  int LineHeight() const;
  // Scrolls the top line to `line` and renders the text area into the image.
  void ShowPage(long line);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
