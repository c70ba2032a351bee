// Where the caret is drawn, the Insert key's report of the changed mode, and the focus that a
// companion scroll bar hands to the memo.

#include <QApplication>

#include "MemoFixture.h"
#include "platform/ui/app/Forms.h"
#include "tests/support/KeyDriver.h"

namespace {

class MemoCaret : public MemoFixture {};

TEST_F(MemoCaret, TheCaretIsPlacedInsideTheEditAreaWhenWordWrapPutsItAtTheEdge) {
  // Blanks hang past the right edge of a wrapped line instead of wrapping.
  for (const bool wordWrap : {true, false}) {
    SCOPED_TRACE(wordWrap);
    memo->setWordWrap(wordWrap);
    Load("abc" + std::string(50, ' '));
    memo->setSelStart(memo->GetTextLen());
    ASSERT_GE(memo->CaretX(), 400);
    memo->PlaceCaret();
    EXPECT_EQ(memo->PlacedCaret().x, wordWrap ? 399 : memo->CaretX());
    EXPECT_EQ(memo->PlacedCaret().y, memo->CaretY());
  }
}

TEST_F(MemoCaret, TheInsertKeyReportsTheChangedModeAsAStyleChange) {
  KeyDriver keys{*memo};
  int changes = 0;
  memo->OnStyleChange = [&](TObject*) { ++changes; };
  keys.Click(Qt::Key_Insert);
  EXPECT_TRUE(memo->Overwrite);
  EXPECT_EQ(changes, 1);
  memo->Options &= ~lxoInsertKeyActive;
  keys.Click(Qt::Key_Insert);
  EXPECT_TRUE(memo->Overwrite);
  EXPECT_EQ(changes, 1);
}

TEST_F(MemoCaret, ACompanionScrollBarHandsTheFocusToTheMemo) {
  TForm* form = new TForm(nullptr);
  memo->SetParent(form);
  form->Show();
  form->Widget()->activateWindow();
  QCoreApplication::processEvents();
  ASSERT_TRUE(form->Widget()->isActiveWindow());
  ASSERT_FALSE(memo->Focused());
  int pos = 3;
  memo->ScrollEvent(nullptr, 0, pos);
  EXPECT_TRUE(memo->Focused());
  EXPECT_EQ(pos, 3);
  memo->SetParent(nullptr);
  delete form;
}

}  // namespace
