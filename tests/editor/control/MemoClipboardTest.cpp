// The memo and the clipboard: plain text and column blocks out and back in, the popup menu,
// the edit actions and the upper-cased text that case-insensitive matching reads.

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <future>
#include <thread>

#include "MemoFixture.h"
#include "editor/document/StyleCodes.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/input/Clipboard.h"
#include "tests/support/KeyDriver.h"

namespace {

// What other programs find under the block format's name, Qt's naming of such formats.
const char* const kBlockMime = "application/x-qt-windows-mime;value=\"Borland IDE Block Type\"";

QClipboard& Clip() { return *QGuiApplication::clipboard(); }

class MemoClipboard : public MemoFixture {
 protected:
  // The clipboard outlives a single test, so it is emptied here to keep one test's text from
  // passing for another's.
  MemoClipboard() {
    memo->setWordWrap(false);
    Clip().clear();
  }
};

TEST_F(MemoClipboard, TextGoesOutAsPlainTextAndComesBack) {
  Load("one two\r\nthree");
  // Positions count CR and LF as one character each: "two" is 4 to 6, the line end 7 and 8, "thr"
  // 9 to 11.
  Select(4, 12);
  memo->CopyToClipboard();
  EXPECT_EQ(Clip().text(), "two\r\nthr");
  // An ordinary selection must not carry the block mark, or a paste could take it for a column
  // block.
  EXPECT_FALSE(Clip().mimeData()->hasFormat(kBlockMime));

  memo->setSelStart(0);
  memo->PasteFromClipboard();
  EXPECT_EQ(Text(), "two\r\nthrone two\r\nthree");
  // The caret ends up behind the inserted text, 3 + 2 + 3 = 8 characters from the start.
  EXPECT_EQ(memo->getSelStart(), 8);

  // An empty selection leaves the clipboard alone; cutting removes what it copies.
  Clip().setText("kept");
  memo->CopyToClipboard();
  memo->CutToClipboard();
  EXPECT_EQ(Clip().text(), "kept");
  // These eight characters are the ones pasted above, so cutting them gives back the first text.
  Select(0, 8);
  memo->CutToClipboard();
  EXPECT_EQ(Clip().text(), "two\r\nthr");
  EXPECT_EQ(Text(), "one two\r\nthree");

  // Text another program put there, in Unicode with LF line ends.
  Clip().setText(QString::fromUtf8("я\nb"));
  memo->setSelStart(0);
  memo->PasteFromClipboard();
  // The letter arrives as its single byte in the Cyrillic code page, 0xFF, and the lone LF becomes
  // CR LF.
  EXPECT_EQ(Text(), "\xFF\r\nbone two\r\nthree");
}

// The text goes out and comes in in the code page of the memo's font character set; bytes
// from Python's str.encode in that code page.
TEST_F(MemoClipboard, TextTravelsInTheCodePageOfTheFontCharacterSet) {
  for (const CodePageText& c : kCodePageTexts) {
    SCOPED_TRACE(c.name);
    memo->SetFontCharset(c.charset);
    Load(c.bytes);
    // The selection is measured in bytes of the code page, not in Unicode characters.
    Select(0, static_cast<std::int32_t>(c.bytes.size()));
    memo->CopyToClipboard();
    EXPECT_EQ(Clip().text(), QString::fromUtf16(c.unicode));
    // Emptied first, so that the text compared below can only have come from the clipboard.
    Load("");
    memo->PasteFromClipboard();
    EXPECT_EQ(Text(), c.bytes);
  }
  // A character the code page lacks comes in as '?'.
  memo->SetFontCharset(ANSI_CHARSET);
  Clip().setText(QString::fromUtf16(u"aЖb"));
  Load("");
  memo->PasteFromClipboard();
  EXPECT_EQ(Text(), "a?b");
}

// The two promises fix the order: the cut starts once the other thread has the clipboard open, and
// that thread closes it only after the cut has returned. A cut that waited for the clipboard
// without limit would hang here.
TEST_F(MemoClipboard, CuttingWhileAnotherThreadHoldsTheClipboardLosesNothing) {
  Load("abc");
  Select(0, 2);
  std::promise<void> opened;
  std::promise<void> release;
  std::thread holder([&] {
    // Opened and closed on the same thread, since Windows ties an open clipboard to the thread
    // that opened it.
    OpenClipboard(nullptr);
    opened.set_value();
    release.get_future().wait();
    CloseClipboard();
  });
  opened.get_future().wait();
  memo->CutToClipboard();
  release.set_value();
  holder.join();
  EXPECT_EQ(Text(), "abc");
  // The failed cut left both the text and the selection alone, so the same call now succeeds
  // without selecting again.
  memo->CutToClipboard();
  EXPECT_EQ(Text(), "c");
  EXPECT_EQ(Clip().text(), "ab");
}

// There is typing on both sides of the paste to show that it merges with neither: the first Undo
// takes back only "c", the second only "XY".
TEST_F(MemoClipboard, APasteIsUndoneOnItsOwn) {
  Load("");
  Type("ab");
  Clip().setText("XY");
  memo->PasteFromClipboard();
  Type("c");
  EXPECT_EQ(Text(), "abXYc");
  memo->Undo();
  EXPECT_EQ(Text(), "abXY");
  memo->Undo();
  EXPECT_EQ(Text(), "ab");
}

TEST_F(MemoClipboard, AColumnBlockComesBackAsABlockOnlyWithTheOption) {
  Load("abcdef\r\nabcdef\r\nabcdef");
  // Columns 2 up to 4 of rows 0 and 1 give "cd" twice. In the copied text each row ends with a
  // line break, the last one too.
  memo->SelectBlock(2, 0, 4, 1);
  ASSERT_TRUE(memo->ColumnBlock());
  memo->CopyToClipboard();
  EXPECT_EQ(Clip().text(), "cd\r\ncd\r\n");
  EXPECT_EQ(Clip().mimeData()->data(kBlockMime), QByteArray("\x02"));

  TLexmira* other = new TLexmira(nullptr);
  Setup(*other);
  other->setWordWrap(false);
  struct Case {
    const char* name;
    bool blockOption;
    std::string after;
  };
  // Pasted at offset 1 as a block, "cd" goes into each of the first two rows and the third stays
  // as it was. As text, both line breaks go in as well and the rest of the first row, "xx", moves
  // down two lines.
  const Case cases[] = {
      {"with the option, into the rows", true, "xcdxx\r\nxcdxx\r\nxxx"},
      {"without, as text", false, "xcd\r\ncd\r\nxx\r\nxxx\r\nxxx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    other->setOptions(c.blockOption ? other->getOptions() | lxoBlockSelection
                                    : other->getOptions() & ~lxoBlockSelection);
    other->setTextContent("xxx\r\nxxx\r\nxxx");
    other->setSelStart(1);
    other->PasteFromClipboard();
    EXPECT_EQ(other->GetTextContent(), c.after);
  }

  // A block format whose byte is not 2 marks no block.
  auto* mime = new QMimeData();
  // The text is the same as that of a real block and the option is on, so the marker byte alone
  // decides the outcome.
  mime->setText("cd\r\ncd\r\n");
  mime->setData(kBlockMime, QByteArray("\x01"));
  // The clipboard takes ownership of the object, so it is not deleted here.
  Clip().setMimeData(mime);
  other->setOptions(other->getOptions() | lxoBlockSelection);
  other->setTextContent("xxx\r\nxxx");
  other->setSelStart(1);
  other->PasteFromClipboard();
  EXPECT_EQ(other->GetTextContent(), "xcd\r\ncd\r\nxx\r\nxxx");
  other->Free();
}

TEST_F(MemoClipboard, PlainClipboardDropsTheStyleCodesOfTextButNotOfABlock) {
  memo->setStaticFormat(true);
  // The literals are split after \x02 because the letters b, c and d are hexadecimal digits and
  // would be read as part of the escape.
  Load("a\x02" "bc\x02" "d\r\na\x02" "bc\x02" "d");
  struct Case {
    const char* name;
    TlxOptions options;
    bool block;
    std::string clip;
  };
  // Codes take up no column: columns 1 up to 3 hold "bc", and the code that opens the style comes
  // along, while the closing one stays behind.
  const Case cases[] = {
      {"text with its codes", 0, false, "a\x02" "bc\x02" "d"},
      {"plain text", lxoPlainClipboard, false, "abcd"},
      {"a block keeps its codes", lxoPlainClipboard, true, "\x02" "bc\r\n\x02" "bc\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The option is cleared before the case's own value is added, since the previous case may have
    // set it.
    memo->setOptions((memo->getOptions() & ~lxoPlainClipboard) | c.options);
    if (c.block) {
      memo->SelectBlock(1, 0, 3, 1);
    } else {
      // Six bytes are the whole first paragraph: four letters and two codes.
      Select(0, 6);
    }
    memo->CopyToClipboard();
    EXPECT_EQ(Utf8ToAnsi(Clip().text().toStdString()), c.clip);
  }
}

TEST_F(MemoClipboard, WindowMessagesCutCopyPasteAndUndo) {
  Load("abc");
  Select(0, 1);
  TMessage m{WM_COPY, 0, 0, 0};
  memo->WndProc(m);
  EXPECT_EQ(Clip().text(), "a");
  // Cutting "b" leaves the caret between "a" and "c", so the paste puts it back in its old place.
  // The undo at the end takes back only that paste.
  Select(1, 2);
  m.Msg = WM_CUT;
  memo->WndProc(m);
  EXPECT_EQ(Text(), "ac");
  EXPECT_EQ(Clip().text(), "b");
  m.Msg = WM_PASTE;
  memo->WndProc(m);
  EXPECT_EQ(Text(), "abc");
  m.Msg = WM_UNDO;
  memo->WndProc(m);
  EXPECT_EQ(Text(), "ac");
}

std::vector<std::string> Captions(TPopupMenu& menu) {
  std::vector<std::string> out;
  for (int i = 0; i < menu.Items()->Count(); ++i) out.push_back(menu.Items()->Items(i)->Caption());
  return out;
}

// Separators are included and count as enabled, which is why the third and seventh entries in the
// table are true in each row.
std::vector<bool> Enabled(TPopupMenu& menu) {
  std::vector<bool> out;
  for (int i = 0; i < menu.Items()->Count(); ++i) out.push_back(menu.Items()->Items(i)->Enabled());
  return out;
}

TEST_F(MemoClipboard, ThePopupMenuEnablesWhatCanBeDone) {
  TPopupMenu& menu = *memo->getInternalPopup();
  // Asking twice must give the same object, as the handler and the checks below hold on to this
  // reference.
  EXPECT_EQ(&menu, memo->getInternalPopup());
  EXPECT_EQ(Captions(menu), std::vector<std::string>({"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "-",
                                                      "&Select all"}));
  int popups = 0;
  memo->OnInternalPopup = [&](TObject* sender) {
    EXPECT_EQ(sender, &menu);
    ++popups;
  };
  struct Case {
    const char* name;
    bool readOnly, selection, clipText, typed;
    std::vector<bool> enabled;  // Undo, Redo, -, Cut, Copy, Paste, -, Select all
  };
  const Case cases[] = {
      {"nothing to do", false, false, false, false, {false, false, true, false, false, false, true, true}},
      {"a selection and text to paste", false, true, true, false, {false, false, true, true, true, true, true, true}},
      {"read-only with a selection", true, true, true, false, {false, false, true, false, true, false, true, true}},
      {"after typing", false, false, false, true, {true, false, true, false, false, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left the memo read-only, and typing needs it editable. The case's
    // own setting follows once the text and selection are in place.
    memo->ReadOnly = false;
    Load("abc");
    if (c.typed) Type("x");
    if (c.selection) Select(0, 2);
    Clip().clear();
    if (c.clipText) Clip().setText("t");
    memo->ReadOnly = c.readOnly;
    // The item states are read only after this call, as they are brought up to date when the menu
    // opens.
    memo->ShowPopupMenu(TPoint{5, 5});
    EXPECT_TRUE(menu.Menu()->isVisible());
    menu.Menu()->hide();
    EXPECT_EQ(Enabled(menu), c.enabled);
  }
  EXPECT_EQ(popups, 4);

  // The items act, once the menu has shown them enabled.
  const auto choose = [&](int index) {
    memo->ShowPopupMenu(TPoint{5, 5});
    menu.Menu()->hide();
    menu.Items()->Items(index)->Click();
  };
  memo->ReadOnly = false;
  Load("abc");
  choose(7);
  // The length is compared without its sign, so it does not matter at which end of the selection
  // the caret stands.
  EXPECT_EQ(std::abs(memo->SelLength()), 3);
  choose(3);
  EXPECT_EQ(Text(), "");
  choose(0);
  EXPECT_EQ(Text(), "abc");
  memo->setSelStart(3);
  // The clipboard still holds the "abc" cut above; undoing the cut did not take it away.
  choose(5);
  EXPECT_EQ(Text(), "abcabc");
}

TEST_F(MemoClipboard, TheProgramsMenuOrNoneReplacesTheInternalOne) {
  TPopupMenu own(nullptr);
  int ownPopups = 0;
  own.OnPopup = [&](TObject*) { ++ownPopups; };
  memo->PopupMenu = &own;
  memo->ShowPopupMenu(TPoint{0, 0});
  EXPECT_EQ(ownPopups, 1);
  own.Menu()->hide();
  // The option concerns the internal menu only: the program's own menu still opens and its count
  // goes to 2. Nothing opens once that menu is removed as well.
  memo->Options |= lxoNoDefaultPopup;
  memo->ShowPopupMenu(TPoint{0, 0});
  EXPECT_EQ(ownPopups, 2);
  own.Menu()->hide();
  memo->PopupMenu = nullptr;
  memo->ShowPopupMenu(TPoint{0, 0});
  EXPECT_FALSE(memo->getInternalPopup()->Menu()->isVisible());
}

TEST_F(MemoClipboard, EditActionsAnswerByState) {
  struct Case {
    const char* name;
    bool readOnly, displayOnly, selection;
    bool cut, copy, paste, selectAll, del;
  };
  const Case cases[] = {
      {"editable, no selection", false, false, false, false, false, true, true, false},
      {"editable with a selection", false, false, true, true, true, true, true, true},
      {"read-only with a selection", true, false, true, false, true, false, true, false},
      {"display only", false, true, true, false, false, false, false, false},
  };
  Clip().clear();  // pasting does not ask the clipboard
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("abc");
    if (c.selection) Select(0, 1);
    memo->ReadOnly = c.readOnly;
    memo->DisplayOnly = c.displayOnly;
    IlxEditAction& actions = memo->EditAction();
    EXPECT_EQ(actions.CanCut(), c.cut);
    EXPECT_EQ(actions.CanCopy(), c.copy);
    EXPECT_EQ(actions.CanPaste(), c.paste);
    EXPECT_EQ(actions.CanSelectAll(), c.selectAll);
    EXPECT_EQ(actions.CanDelete(), c.del);
    // Both flags are cleared so that the next case starts from an editable memo.
    memo->ReadOnly = memo->DisplayOnly = false;
  }
  Load("");
  // An empty text offers nothing to select, even though the memo is editable.
  EXPECT_FALSE(memo->EditAction().CanSelectAll());
  Load("abc");
  memo->EditAction().SelectAll();
  memo->EditAction().CutToClipboard();
  EXPECT_EQ(Text(), "");
  memo->EditAction().Undo();
  EXPECT_EQ(Text(), "abc");
}

TEST_F(MemoClipboard, FindTxtSelectsTheNextMatch) {
  Load("one Two\r\ntwo");
  // Case is ignored, so the first call finds "Two"; the second goes on from that match and finds
  // "two" in the next paragraph.
  EXPECT_TRUE(memo->FindTxt("TWO", true, false, false, false));
  EXPECT_EQ(memo->getSelText(), "Two");
  EXPECT_TRUE(memo->FindTxt("TWO", true, false, false, false));
  EXPECT_EQ(memo->getSelText(), "two");
  EXPECT_FALSE(memo->FindTxt("TWO", true, true, false, true));
}

TEST_F(MemoClipboard, UpperCasedTextGrowsFromTheCache) {
  Load("abcdefghijklmnopqrstuvwxyz");
  // The arguments after the paragraph number are a start and a count: 10 characters from index 10
  // begin at K.
  const char* first = memo->GetUpText(nullptr, 0, 10, 10);
  EXPECT_EQ(std::string(first, 10), "KLMNOPQRST");
  // This range, 5 up to 15, overlaps the cached 10 up to 20, so the cache is extended to the
  // front. The text behind the pointer may run past the count asked for, hence the explicit length
  // in the check.
  const char* second = memo->GetUpText(nullptr, 0, 5, 10);
  EXPECT_EQ(std::string(second, 10), "FGHIJKLMNO");
  // 5 .. 20 is held now: asking for it again copies nothing more.
  EXPECT_EQ(memo->GetUpText(nullptr, 0, 5, 15), second);
  // 18 + 8 = 26 is exactly the paragraph's end, so the result can be read as a zero-terminated
  // string.
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 0, 18, 8)), "STUVWXYZ");
  // A request past the paragraph's end is cut at its end.
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 0, 24, 100)), "YZ");
}

// Upper-cases in place and moves each letter on by one, so "ab" becomes "BC" and z wraps to A. The
// result cannot be mistaken for ordinary upper-casing, and the length does not change.
void Rot1Upper(char* text) {
  for (; *text; ++text) *text = static_cast<char>(*text == 'z' ? 'A' : std::toupper(*text) + 1);
}

TEST_F(MemoClipboard, AnotherFoldingMakesTheCacheStale) {
  Load("ab\xE0\xE1");  // "ab" and two Cyrillic small letters
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 0, 0, 4)), "AB\xE0\xE1");
  // The same range is asked for before and after, so text kept from the old folding would show.
  // The first folding leaves the Cyrillic bytes E0 and E1 alone; this one turns them into C0 and
  // C1.
  memo->setUpperCaseType(lxuAnsi);
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 0, 0, 4)), "AB\xC0\xC1");

  // The procedure is a global shared with other tests, so it is put back at the end.
  const TlxUpperCaseProc saved = UserUpperCaseProc;
  memo->setUpperCaseType(lxuUserDefined);
  // With no procedure set, the user-defined type still upper-cases plain letters.
  UserUpperCaseProc = nullptr;
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 0, 0, 2)), "AB");
  // Only the global changes here and no setter of the memo runs, yet the next request must use the
  // new procedure.
  UserUpperCaseProc = Rot1Upper;
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 0, 0, 2)), "BC");
  UserUpperCaseProc = saved;
}

TEST_F(MemoClipboard, EditsMoveOrDropTheCachedParagraph) {
  Load("aa\r\nbb\r\ncc");
  // Puts "bb" into the cache, so that the insertion before it has something to move.
  memo->GetUpText(nullptr, 1, 0, 2);
  memo->setSelStart(0);
  memo->setSelText("x\r\n");  // paragraph 1 is now paragraph 2
  // Index 1 now means "aa"; a cache still filed under its old number would answer "BB".
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 1, 0, 2)), "AA");
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 2, 0, 2)), "BB");
  // After "x" and "aa" with their line ends, 3 + 4 = 7 characters, this is the first "b". The edit
  // falls inside the cached paragraph itself.
  Select(7, 8);
  memo->setSelText("q");
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 2, 0, 2)), "QB");
  // Loading drops it.
  Load("aa\r\nzz\r\ncc");
  EXPECT_EQ(std::string(memo->GetUpText(nullptr, 1, 0, 2)), "ZZ");
}

class MemoClipboardKeys : public MemoClipboard {
 protected:
  KeyDriver keys{*memo};
};

TEST_F(MemoClipboardKeys, ClipboardKeys) {
  struct Case {
    const char* name;
    std::int32_t from, to;
    int key;
    Qt::KeyboardModifiers mods;
    const char* typed;
    std::string after, clip;
  };
  // The Ctrl+letter rows also pass the control character such a key press carries, 3 for C, 22 for
  // V and 24 for X. It must not end up in the text.
  const Case cases[] = {
      {"Ctrl+Insert copies", 0, 2, Qt::Key_Insert, Qt::ControlModifier, "", "abcd", "ab"},
      {"Shift+Insert pastes", 1, 1, Qt::Key_Insert, Qt::ShiftModifier, "", "aclipbcd", "clip"},
      {"Shift+Delete cuts a selection", 1, 3, Qt::Key_Delete, Qt::ShiftModifier, "", "ad", "bc"},
      {"Ctrl+C copies", 2, 4, Qt::Key_C, Qt::ControlModifier, "\x03", "abcd", "cd"},
      {"Ctrl+V pastes over the selection", 0, 2, Qt::Key_V, Qt::ControlModifier, "\x16", "clipcd", "clip"},
      {"Ctrl+X cuts", 0, 1, Qt::Key_X, Qt::ControlModifier, "\x18", "bcd", "a"},
      {"Alt+Insert does nothing", 1, 1, Qt::Key_Insert, Qt::AltModifier, "", "abcd", "clip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load("abcd");
    // Filled before each key, so that a key which does not copy is recognised by "clip" still
    // being there.
    Clip().setText("clip");
    Select(c.from, c.to);
    keys.Click(c.key, c.mods, QString::fromLatin1(c.typed));
    EXPECT_EQ(Text(), c.after);
    EXPECT_EQ(Clip().text().toStdString(), c.clip);
  }

  // A read-only memo copies but neither cuts nor pastes; its Shift+Insert toggles overwriting.
  Load("abcd");
  memo->ReadOnly = true;
  Clip().setText("clip");
  Select(0, 2);
  keys.Click(Qt::Key_X, Qt::ControlModifier, "\x18");
  keys.Click(Qt::Key_V, Qt::ControlModifier, "\x16");
  keys.Click(Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(Clip().text(), "clip");
  keys.Click(Qt::Key_C, Qt::ControlModifier, "\x03");
  EXPECT_EQ(Clip().text(), "ab");
  keys.Click(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Text(), "abcd");
  EXPECT_TRUE(memo->Overwrite);
}

TEST_F(MemoClipboardKeys, StyleHotKeysPutCodesAroundTheSelection) {
  struct Case {
    int key;
    char code;
  };
  const Case cases[] = {{Qt::Key_B, kCodeBold},
                        {Qt::Key_I, kCodeItalic},
                        {Qt::Key_U, kCodeUnderline},
                        {Qt::Key_H, kCodeHighlight},
                        {Qt::Key_F, kCodeAltFont}};
  memo->setStaticFormat(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Load("abc");
    Select(0, 3);
    keys.Click(c.key, Qt::ControlModifier);
    // The same code opens and closes the style, so one key press adds two characters around the
    // selection.
    EXPECT_EQ(Text(), std::string(1, c.code) + "abc" + c.code);
  }
  // With hot keys off, the same key press must leave the text without codes.
  memo->EnableHotKeys = false;
  Load("abc");
  Select(0, 3);
  keys.Click(Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(Text(), "abc");
}

TEST_F(MemoClipboardKeys, TheMenuKeyOpensThePopupMenu) {
  Load("abc");
  int popups = 0;
  memo->OnInternalPopup = [&](TObject*) { ++popups; };
  keys.Click(Qt::Key_Menu);
  EXPECT_EQ(popups, 1);
  EXPECT_TRUE(memo->getInternalPopup()->Menu()->isVisible());
  // Hidden before the second press, which must open nothing now that the option is set: the count
  // stays at 1.
  memo->getInternalPopup()->Menu()->hide();
  memo->Options |= lxoNoDefaultPopup;
  keys.Click(Qt::Key_Menu);
  EXPECT_EQ(popups, 1);
}

}  // namespace
