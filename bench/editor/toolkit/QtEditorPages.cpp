/*
 * Shows pages of a text in a QsciScintilla and renders them into an image that is reused for each
 * page. The constructor does the costly work once, loading the text and fixing the sizes, so that
 * ShowPage only scrolls and draws.
 */
#include "bench/editor/toolkit/QtEditorPages.h"

#include <QImage>
#include <QPainter>
#include <Qsci/qsciscintilla.h>

// Defined here so that the header needs no toolkit includes.
struct ScintillaPager::Parts {
  QsciScintilla editor;
  QImage image;
  int lineHeight = 0;
};

ScintillaPager::ScintillaPager(const std::string& text, int width, int height) : parts_(std::make_unique<Parts>()) {
  QsciScintilla& editor = parts_->editor;
  editor.SendScintilla(QsciScintillaBase::SCI_SETCODEPAGE, 0UL);
  editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
  editor.setFont(QFont("DejaVu Sans Mono", 10));
  editor.SendScintilla(QsciScintillaBase::SCI_SETTEXT, text.c_str());
  for (unsigned long margin = 0; margin < 5; ++margin) {
    editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINWIDTHN, margin, 0L);
  }
  editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINLEFT, 0UL, 8L);
  editor.SendScintilla(QsciScintillaBase::SCI_SETMARGINRIGHT, 0UL, 8L);
  // Read after the font is set, since the height of a line depends on it.
  parts_->lineHeight = static_cast<int>(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL));
  editor.resize(width + 40, height + 40);
  editor.show();
  // The text area exactly as large as the memo's client area.
  editor.resize(width + editor.width() - editor.viewport()->width(), height + editor.height() - editor.viewport()->height());
  parts_->image = QImage(width, height, QImage::Format_RGB32);
}

// Must stand where Parts is complete, because unique_ptr deletes it here.
ScintillaPager::~ScintillaPager() = default;

int ScintillaPager::LineHeight() const { return parts_->lineHeight; }

void ScintillaPager::ShowPage(long line) {
  // Counts display lines, which match the text's lines as long as nothing is wrapped or folded.
  parts_->editor.SendScintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(line));
  parts_->editor.viewport()->render(&parts_->image);
}
