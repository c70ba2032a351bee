/*
 * Measures how long a bare Scintilla widget and a QPlainTextEdit take to accept a text, and how
 * much memory that adds. The file is read, and for QPlainTextEdit converted to UTF-16, before the
 * measurement starts, so only the call that sets the text counts.
 */
#include "bench/editor/toolkit/QtEditorLoads.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <Qsci/qsciscintillabase.h>

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "editor_load_text";
  static char* argv[] = {name, nullptr};
  // QApplication keeps a reference to argc, so argc and argv must live as long as it does.
  static QApplication app(argc, argv);
  return app;
}

}  // namespace

Measure LoadScintilla(const std::string& path) {
  App();
  const std::string bytes = ReadFile(path);
  QsciScintillaBase editor;
  editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 0UL);  // 8-bit text, as ours
  editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
  Measure m = Measured([&] { editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, bytes.c_str()); });
  m.units = editor.SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  return m;
}

Measure LoadPlainTextEdit(const std::string& path) {
  App();
  const QString text = QString::fromLatin1(ReadFile(path));
  QPlainTextEdit editor;
  editor.setUndoRedoEnabled(false);
  Measure m = Measured([&] { editor.setPlainText(text); });
  m.units = editor.blockCount();
  return m;
}

