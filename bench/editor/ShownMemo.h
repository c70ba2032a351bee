#pragma once
// The memo as the key-driven benchmarks show it: in a shown form, with a client area of
// 800 x 600 in DejaVu Sans Mono 10, loaded from a file and painted once.

#include <functional>
#include <string>

class TApplication;
class TForm;
class TLexmira;

struct ShownMemo {
  // beforeLoad sets the memo up further once the form is shown, before the text comes.
  ShownMemo(const std::string& path, bool wrap, const std::function<void(TLexmira&)>& beforeLoad = {});
  TApplication* app = nullptr;
  TForm* form = nullptr;
  TLexmira* memo = nullptr;
};
