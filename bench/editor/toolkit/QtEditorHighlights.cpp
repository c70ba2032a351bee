#include "bench/editor/toolkit/QtEditorHighlights.h"

#include <QApplication>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <chrono>

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "editor_highlight_wrap";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void StartToolkit() { App(); }

HighlightTimes HighlightScintilla(const std::string& text) {
  App();
  QsciScintilla editor;
  editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 0UL);
  editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
  editor.setFont(QFont("DejaVu Sans Mono", 10));
  editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.c_str());
  const int lineHeight = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
  for (unsigned long margin = 0; margin < 5; ++margin) {
    editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, margin, 0L);
  }
  editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0UL, 0L);
  editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINRIGHT, 0UL, 0L);
  editor.resize(kWrapWidth + 40, kScreenLines * lineHeight);
  editor.show();
  // The text area exactly as wide as the memo's.
  editor.resize(kWrapWidth + editor.width() - editor.viewport()->width(), editor.height());
  HighlightTimes times;
  // First screen: the lexer and word wrap switched on, then one paint of what is visible.
  auto start = std::chrono::steady_clock::now();
  auto* lexer = new QsciLexerCPP(&editor);
  lexer->setFont(QFont("DejaVu Sans Mono", 10), -1);
  editor.setLexer(lexer);
  editor.setWrapMode(QsciScintilla::WrapWord);
  editor.grab();
  times.firstScreenMs = MsSince(start);
  // The rest: the whole text lexed, and wrapped in the editor's idle time until the display
  // line of the text's end stops moving.
  start = std::chrono::steady_clock::now();
  const long lastLine = editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT) - 1;
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, static_cast<long>(-1));
  long shown = -1;
  int unchanged = 0;
  while (unchanged < 50) {
    App().processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
    const long now = editor.SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, static_cast<unsigned long>(lastLine));
    unchanged = now == shown ? unchanged + 1 : 0;
    shown = now;
  }
  times.restMs = MsSince(start);
  times.displayLines = shown + 1;
  return times;
}
