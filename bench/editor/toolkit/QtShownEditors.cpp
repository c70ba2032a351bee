/*
 * Wraps QsciScintilla and QPlainTextEdit in the ShownEditor interface, so that a benchmark can
 * drive either in the same way. The two Open functions start the application, then build an editor
 * that loads the file, takes the memo's size, gains the focus and is painted. After that the
 * caller works through Widget, PlaceCaret and ReplaceAll.
 */
#include "bench/editor/toolkit/QtShownEditors.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <Qsci/qsciscintilla.h>

#include "bench/editor/LoadMeasure.h"
#include "bench/editor/toolkit/QtKeys.h"

namespace {

// A widget cannot be created before the application exists, so both Open functions call this
// first. The static is built on the first call and later calls do nothing.
void StartToolkitApplication() {
  static int argc = 1;
  static char name[] = "editor_vs_peers";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
}

// Shows the editor with its text area as large as the memo's client area, focused, and
// paints it once.
void Show(QAbstractScrollArea& editor) {
  editor.resize(kViewWidth + 40, kViewHeight + 40);
  editor.show();
  // Adds what the frame and scroll bars take, measured after showing: an editor 840 wide with a
  // viewport of 815 is resized to kViewWidth + 25.
  editor.resize(kViewWidth + editor.width() - editor.viewport()->width(),
                kViewHeight + editor.height() - editor.viewport()->height());
  Focus(editor);
  Repaint(editor);
}

class ShownScintilla : public ShownEditor {
 public:
  ShownScintilla(const std::string& path, bool wrap) {
    editor_.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 0UL);
    editor_.setFont(QFont("DejaVu Sans Mono", 10));
    editor_.setMarginWidth(1, 0);
    editor_.setWrapMode(wrap ? QsciScintilla::WrapCharacter : QsciScintilla::WrapNone);
    // The temporary string lives until the call ends, which is enough because Scintilla copies the
    // text.
    editor_.SendScintilla(QsciScintillaBase::SCI_SETTEXT, ReadFile(path).c_str());
    Show(editor_);
  }
  QWidget& Widget() override { return editor_; }
  void PlaceCaret(long line, long column) override {
    // With code page 0 a column is one byte, so a line starting at 120 and column 5 give position
    // 125. The column is not checked against the line's length.
    const long start = editor_.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    editor_.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start + column));
  }
  long ReplaceAll(const std::string& what, const std::string& with) override {
    long count = 0;
    const QString replacement = QString::fromLatin1(with);
    // Plain text, case-sensitive, parts of words included, forward from the start and without
    // wrapping round. Without that last setting, replacing "a" by "aa" would find its own results
    // again and never end.
    for (bool found = editor_.findFirst(QString::fromLatin1(what), false, true, false, false, true, 0, 0); found;
         found = editor_.findNext()) {
      // Replaces the match just found; findNext then goes on behind the inserted text.
      editor_.replace(replacement);
      ++count;
    }
    return count;
  }

 private:
  QsciScintilla editor_;
};

class ShownPlainTextEdit : public ShownEditor {
 public:
  ShownPlainTextEdit(const std::string& path, bool wrap) {
    editor_.setFont(QFont("DejaVu Sans Mono", 10));
    editor_.setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    editor_.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    editor_.setPlainText(QString::fromLatin1(ReadFile(path)));
    Show(editor_);
  }
  QWidget& Widget() override { return editor_; }
  void PlaceCaret(long line, long column) override {
    // A block is a paragraph, so the line number ignores wrapping.
    QTextCursor cursor(editor_.document()->findBlockByNumber(static_cast<int>(line)));
    cursor.setPosition(cursor.position() + static_cast<int>(column));
    editor_.setTextCursor(cursor);
  }
  long ReplaceAll(const std::string& what, const std::string& with) override {
    long count = 0;
    const QString sought = QString::fromLatin1(what);
    const QString replacement = QString::fromLatin1(with);
    QTextDocument& document = *editor_.document();
    for (QTextCursor found = document.find(sought, 0, QTextDocument::FindCaseSensitively); !found.isNull();
         found = document.find(sought, found, QTextDocument::FindCaseSensitively)) {
      // Typing over the selected match leaves the cursor behind the new text, where the next
      // search starts. The replacement is therefore not searched again, even if it contains the
      // sought text.
      found.insertText(replacement);
      ++count;
    }
    return count;
  }

 private:
  QPlainTextEdit editor_;
};

}  // namespace

std::unique_ptr<ShownEditor> OpenScintilla(const std::string& path, bool wrap) {
  StartToolkitApplication();
  return std::make_unique<ShownScintilla>(path, wrap);
}

std::unique_ptr<ShownEditor> OpenPlainTextEdit(const std::string& path, bool wrap) {
  StartToolkitApplication();
  return std::make_unique<ShownPlainTextEdit>(path, wrap);
}
