/*
 * Runs the long-line measurements on QsciScintilla and QPlainTextEdit through shared templates:
 * keystrokes, Ctrl+End and a wrapped load. Overloads of SetUp give each editor its font, wrapping
 * and text, then show it at a common size. Key events are sent directly to the widget and every
 * repaint is synchronous, so the cost of drawing falls inside the timed section.
 */
#include "bench/editor/toolkit/QtEditorLongLines.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <Qsci/qsciscintilla.h>

#include "bench/editor/LoadMeasure.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "editor_long_lines";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// The editor shown with its text area as large as the memo's client area, painted once.
template <class Editor>
void Show(Editor& editor) {
  editor.resize(kViewWidth + 40, kViewHeight + 40);
  editor.show();
  // The frame and scroll bars are known only once the editor is shown. If it is 840 wide and its
  // viewport 820, the new width is kViewWidth + 20, which leaves the viewport kViewWidth wide.
  editor.resize(kViewWidth + editor.width() - editor.viewport()->width(),
                kViewHeight + editor.height() - editor.viewport()->height());
  editor.viewport()->repaint();
}

void SetUp(QsciScintilla& editor, const std::string& bytes, bool wrap) {
  editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 0UL);  // 8-bit text, as ours
  editor.setFont(QFont("DejaVu Sans Mono", 10));
  editor.setMarginWidth(1, 0);
  // Wrapping by character lets a single word longer than the view break at its edge.
  editor.setWrapMode(wrap ? QsciScintilla::WrapCharacter : QsciScintilla::WrapNone);
  editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.c_str());
  Show(editor);
}

void SetUp(QPlainTextEdit& editor, const std::string& bytes, bool wrap) {
  editor.setFont(QFont("DejaVu Sans Mono", 10));
  editor.setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  // Breaks between words where it can, and inside a word that is wider than the view.
  editor.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  editor.setPlainText(QString::fromLatin1(bytes));
  Show(editor);
}

template <class Editor, class PlaceCaret>
LongLineTimes Keystrokes(const std::string& path, PlaceCaret placeCaret) {
  App();
  Editor editor;
  SetUp(editor, ReadFile(path), false);
  // The caret is placed and the scrolled view painted before the clock starts, so the jump to the
  // middle is not charged to the first keystroke.
  placeCaret(editor, kLongLineBytes / 2);
  editor.viewport()->repaint();
  LongLineTimes t;
  // Total milliseconds times 1000, shared among the keystrokes: 50 ms for 100 of them would be 500
  // us each.
  t.keystrokeUs = ElapsedMs([&] {
                    for (int i = 0; i < kKeystrokes; ++i) {
                      TypeLetter(editor, 'x');
                      editor.viewport()->repaint();
                    }
                  }) *
                  1000 / kKeystrokes;
  return t;
}

template <class Editor>
LongLineTimes CtrlEnd(const std::string& path) {
  App();
  Editor editor;
  SetUp(editor, ReadFile(path), false);
  LongLineTimes t;
  t.ctrlEndMs = ElapsedMs([&] {
    PressCtrlEnd(editor);
    editor.viewport()->repaint();
  });
  return t;
}

template <class Editor>
LongLineTimes WrapLoad(const std::string& path) {
  App();
  LongLineTimes t;
  Editor* editor = nullptr;
  // Unlike the other two runs, this one counts creating the editor, reading the file and the first
  // paint. The editor is held by pointer so that its destruction comes after the measurement.
  const Measure m = Measured([&] {
    editor = new Editor;
    SetUp(*editor, ReadFile(path), true);
  });
  delete editor;
  t.wrapLoadMs = m.ms;
  t.wrapLoadKiB = m.extraKiB;
  return t;
}

void ScintillaCaret(QsciScintilla& editor, long pos) {
  editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(pos));
}

void PlainTextCaret(QPlainTextEdit& editor, long pos) {
  // textCursor returns a copy; moving it changes nothing on screen until setTextCursor hands it
  // back.
  QTextCursor cursor = editor.textCursor();
  cursor.setPosition(static_cast<int>(pos));
  editor.setTextCursor(cursor);
}

}  // namespace

void TypeLetter(QWidget& target, char letter) {
  // Setting bit 0x20 folds upper case to lower, so 'x' and 'X' both give offset 23 and Key_X. This
  // holds for the letters A to Z only; the text keeps the case as given.
  const int key = Qt::Key_A + (letter | 0x20) - 'a';
  const QString text(QChar::fromLatin1(letter));
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(&target, &release);
}

void PressCtrlEnd(QWidget& target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::sendEvent(&target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_End, Qt::ControlModifier);
  QCoreApplication::sendEvent(&target, &release);
}

void Repaint(QWidget& target) { target.repaint(); }

LongLineTimes ScintillaKeystrokes(const std::string& path) { return Keystrokes<QsciScintilla>(path, ScintillaCaret); }
LongLineTimes PlainTextKeystrokes(const std::string& path) { return Keystrokes<QPlainTextEdit>(path, PlainTextCaret); }
LongLineTimes ScintillaCtrlEnd(const std::string& path) { return CtrlEnd<QsciScintilla>(path); }
LongLineTimes PlainTextCtrlEnd(const std::string& path) { return CtrlEnd<QPlainTextEdit>(path); }
LongLineTimes ScintillaWrapLoad(const std::string& path) { return WrapLoad<QsciScintilla>(path); }
LongLineTimes PlainTextWrapLoad(const std::string& path) { return WrapLoad<QPlainTextEdit>(path); }
