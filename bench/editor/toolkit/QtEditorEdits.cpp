/*
 * Replays the edit benchmark's script on a QScintilla engine widget by sending messages straight
 * to it. One editor is filled with the document and then takes the keystrokes, the breaks and the
 * scattered edits in turn, so each batch works on the text the earlier ones left. The final text
 * goes back with the times.
 */
#include "bench/editor/toolkit/QtEditorEdits.h"

#include <QApplication>
#include <Qsci/qsciscintillabase.h>

#include <chrono>

namespace {

using Base = QsciScintillaBase;

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Replay(Base& editor, const std::vector<Replacement>& edits) {
  const auto start = std::chrono::steady_clock::now();
  for (const Replacement& r : edits) {
    // The offsets count bytes in the text as already edited, so the order matters. With pos 10 and
    // removed 2 the target is bytes 10 and 11; removed 0 makes it a pure insertion.
    editor.SendScintilla(Base::SCI_SETTARGETSTART, static_cast<unsigned long>(r.pos));
    editor.SendScintilla(Base::SCI_SETTARGETEND, static_cast<unsigned long>(r.pos + r.removed));
    editor.SendScintilla(Base::SCI_REPLACETARGET, r.text.size(), r.text.c_str());
  }
  return MsSince(start);
}

}  // namespace

EditTimes ScintillaEdits(const EditScript& script) {
  static int argc = 1;
  static char name[] = "editor_edit_text";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  Base editor;
  editor.SendScintilla(Base::SCI_SETCODEPAGE, 0UL);  // 8-bit text, as ours
  editor.SendScintilla(Base::SCI_SETUNDOCOLLECTION, 0UL);  // the memo's store keeps no undo either
  editor.SendScintilla(Base::SCI_SETTEXT, script.document.c_str());
  // No modification notifications: the edits are a batch that nobody watches, as inside
  // the memo's update bracket.
  editor.SendScintilla(Base::SCI_SETMODEVENTMASK, 0UL);
  EditTimes t;
  t.keystrokeUs = Replay(editor, script.keystrokes) * 1000 / static_cast<double>(script.keystrokes.size());
  t.breakUs = Replay(editor, script.breaks) * 1000 / static_cast<double>(script.breaks.size());
  t.scatteredMs = Replay(editor, script.scattered);
  const auto length = static_cast<std::size_t>(editor.SendScintilla(Base::SCI_GETLENGTH));
  // SCI_GETTEXT also writes a closing zero, hence one byte more, cut off afterwards.
  t.finalText.resize(length + 1);
  editor.SendScintilla(Base::SCI_GETTEXT, length + 1, t.finalText.data());
  t.finalText.resize(length);
  return t;
}
