// Every language's dialog words reach the screen with their own letters: what the toolkit
// shows is what Python's codecs read in the bytes, taken in the language's own code page.
// The walk goes over every control of every dialog, on every page, shown or hidden, and over
// the menus: captions, tab captions, group titles, hints, menu items, list and combo items.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "imaging/dialogs/file/OpenRastekDialog.h"
#include "imaging/dialogs/file/SaveRastekDialog.h"
#include "imaging/dialogs/params/IOPreviewsForm.h"
#include "imaging/dialogs/print/PrintDialogForm.h"
#include "imaging/dialogs/print/PrintPreviewForm.h"
#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/model/support/MsgWords.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/ListBoxes.h"
#include "platform/ui/controls/Menus.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/support/ToolDir.h"

namespace {

constexpr char kSeparator = '\x1F';

// The texts as Python's codecs decode them from the code page.
std::vector<QString> DecodedTexts(int codePage, const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += text + kSeparator;
  ToolDir dir;
  WriteFile(dir / "in.bin", joined);
  EXPECT_TRUE(dir.Run("/usr/bin/python3 -c \"import sys; sys.stdout.buffer.write(open('in.bin', 'rb').read()"
                      ".decode('cp" + std::to_string(codePage) + "').encode('utf-8'))\" > out.txt"))
      << dir.Log();
  std::vector<QString> decoded;
  for (const QString& part : QString::fromUtf8(ReadFile(dir / "out.txt")).split(QChar(kSeparator))) decoded.push_back(part);
  decoded.pop_back();
  return decoded;
}

constexpr TMsgLanguage kLanguages[] = {msEnglish, msItalian, msGerman,  msSpanish, msFrench, msPortuguese,
                                       msGreek,   msRussian, msDutch,   msSwedish, msPolish};

std::vector<std::string> WordsOf(TMsgLanguage language) {
  std::vector<std::string> words;
  for (int word = 0; word < kRKMsgWordCount; ++word) {
    words.push_back(rkmsg(static_cast<TMsgLanguageWords>(word), language));
  }
  return words;
}

TEST(LanguageWords, EveryWordShowsItsOwnLetters) {
  TForm form(nullptr);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  for (TMsgLanguage language : kLanguages) {
    const std::vector<std::string> words = WordsOf(language);
    const std::vector<QString> expected = DecodedTexts(RKMsgCodePage(language), words);
    ASSERT_EQ(expected.size(), words.size());
    form.SetFontCharset(CodePageCharset(RKMsgCodePage(language)));
    for (std::size_t word = 0; word < words.size(); ++word) {
      label->SetCaption(words[word]);
      EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text().toStdString(), expected[word].toStdString())
          << "language " << static_cast<int>(language) << ", word " << word;
    }
  }
}

// A text the dialog shows, and the bytes it was given.
struct ShownText {
  std::string where;
  QString shown;
  std::string bytes;
};

QTabWidget* TabsHolding(QWidget* page) {
  for (QWidget* widget = page->parentWidget(); widget; widget = widget->parentWidget()) {
    if (auto* tabs = qobject_cast<QTabWidget*>(widget)) return tabs;
  }
  return nullptr;
}

// Gathers what a dialog shows: the texts whose bytes its controls keep, and the entries of
// its lists, which keep none.
class TextWalk {
 public:
  void Walk(TControl& control) {
    if (!walked_.insert(&control).second) return;
    const std::string where = Where(control);
    if (!control.Caption().empty()) texts.push_back({where, Caption(control), control.Caption()});
    if (!control.Hint().empty()) texts.push_back({where + " hint", control.Widget()->toolTip(), control.Hint()});
    if (auto* combo = qobject_cast<QComboBox*>(control.Widget())) {
      for (int i = 0; i < combo->count(); ++i) items.push_back({where, combo->itemText(i), {}});
    }
    if (auto* list = qobject_cast<QListWidget*>(control.Widget())) {
      for (int i = 0; i < list->count(); ++i) items.push_back({where, list->item(i)->text(), {}});
    }
    if (auto* pages = dynamic_cast<TPageControl*>(&control)) pagesHeld += pages->PageCount();
    if (dynamic_cast<TTabSheet*>(&control)) ++pagesWalked;
    if (auto* form = dynamic_cast<TForm*>(&control); form && form->Menu()) WalkMenu(*form->Menu()->Items());
    if (auto* parent = dynamic_cast<TWinControl*>(&control)) {
      for (int i = 0; i < parent->ControlCount(); ++i) Walk(*parent->Controls(i));
    }
  }

  std::vector<ShownText> texts;
  std::vector<ShownText> items;
  int pagesHeld = 0;
  int pagesWalked = 0;

 private:
  static std::string Where(const TControl& control) {
    return control.Name.empty() ? std::string(typeid(control).name()) + " \"" + control.Caption() + '"' : control.Name;
  }

  // The caption as the toolkit shows it; a null string for a control the walk cannot read.
  static QString Caption(TControl& control) {
    QWidget* widget = control.Widget();
    if (dynamic_cast<TForm*>(&control)) return widget->windowTitle();
    if (dynamic_cast<TTabSheet*>(&control)) {
      QTabWidget* tabs = TabsHolding(widget);
      return tabs ? tabs->tabText(tabs->indexOf(widget)) : QString();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
    if (auto* box = qobject_cast<QGroupBox*>(widget)) return box->title();
    return {};
  }

  void WalkMenu(const TMenuItem& item) {
    if (!item.Caption().empty() && item.Caption() != "-")
      texts.push_back({"menu item " + item.Name, item.Action()->text(), item.Caption()});
    for (int i = 0; i < item.Count(); ++i) WalkMenu(*item.Items(i));
  }

  std::set<const TControl*> walked_;
};

bool IsAscii(const QString& text) {
  for (QChar c : text) {
    if (c.unicode() > 0x7F) return false;
  }
  return true;
}

// Every text of the walk shows the letters its bytes have in the language's code page; every
// list entry beyond ASCII is one of the language's words, so read. Accelerator marks are the
// toolkit's business: labels hide them, buttons underline; the letters are what counts.
void ExpectLanguagesLetters(const TextWalk& walk, TMsgLanguage language, const std::string& dialog) {
  std::vector<std::string> bytes;
  for (const ShownText& text : walk.texts) bytes.push_back(text.bytes);
  const std::vector<std::string> words = WordsOf(language);
  bytes.insert(bytes.end(), words.begin(), words.end());
  const std::vector<QString> decoded = DecodedTexts(RKMsgCodePage(language), bytes);
  ASSERT_EQ(decoded.size(), bytes.size());
  for (std::size_t i = 0; i < walk.texts.size(); ++i) {
    EXPECT_EQ(QString(walk.texts[i].shown).remove('&').toStdString(), QString(decoded[i]).remove('&').toStdString())
        << dialog << ", language " << static_cast<int>(language) << ": " << walk.texts[i].where;
  }
  const auto wordsDecoded = decoded.begin() + static_cast<std::ptrdiff_t>(walk.texts.size());
  const std::set<QString> languageWords(wordsDecoded, decoded.end());
  for (const ShownText& item : walk.items) {
    EXPECT_TRUE(IsAscii(item.shown) || languageWords.contains(item.shown))
        << dialog << ", language " << static_cast<int>(language) << ": " << item.where << " shows \""
        << item.shown.toStdString() << '"';
  }
  EXPECT_EQ(walk.pagesWalked, walk.pagesHeld) << dialog << ": pages the walk missed";
}

// The open and save dialogs speak when they run; here their preview areas are asked to.
template <class Dialog>
class SpeakingDialog : public Dialog {
 public:
  using Dialog::Dialog;
  void Speak(TMsgLanguage Language) {
    this->MsgLanguage = Language;
    this->SetLang();
  }
};

// A dialog in a language, and where the walk starts: the form, and the pages that it holds.
struct OpenedDialog {
  std::shared_ptr<void> owner;
  std::vector<TControl*> roots;
};

template <class Form>
OpenedDialog FormWithPages(std::shared_ptr<Form> form, std::vector<TControl*> pages) {
  pages.insert(pages.begin(), form.get());
  return {form, pages};
}

template <class Dialog>
OpenedDialog FileDialog(TMsgLanguage language) {
  auto dialog = std::make_shared<SpeakingDialog<Dialog>>(nullptr);
  dialog->Speak(language);
  return {dialog, {dialog->InfoPanel, dialog->PicturePanel}};
}

TEST(LanguageWords, EveryControlOfEveryDialogShowsItsLanguagesLetters) {
  TRastekIO io(nullptr);
  const std::vector<std::pair<const char*, std::function<OpenedDialog(TMsgLanguage)>>> dialogs = {
      {"parameters preview",
       [&](TMsgLanguage language) {
         auto form = std::make_shared<TfIOPreviews>(&io);
         form->SetLanguage(language);
         std::vector<TControl*> pages;
         for (int page = pgJPEG1; page < pgCount; ++page) pages.push_back(form->Page(static_cast<TParamsPage>(page)));
         return FormWithPages(form, pages);
       }},
      {"processing preview",
       [&](TMsgLanguage language) {
         auto form = std::make_shared<TfPreviews>(&io);
         form->SetLanguage(language);
         std::vector<TControl*> pages;
         for (int tag = 1; tag <= 12; ++tag) pages.push_back(form->Page(tag));
         return FormWithPages(form, pages);
       }},
      {"print dialog",
       [&](TMsgLanguage language) {
         auto form = std::make_shared<Tfrkprnform2>(&io);
         form->SetLanguage(language);
         return FormWithPages(form, {});
       }},
      {"print preview",
       [&](TMsgLanguage language) {
         auto form = std::make_shared<tfrkprnform1>(&io);
         form->SetLanguage(language);
         return FormWithPages(form, {});
       }},
      {"open dialog", FileDialog<TOpenRastekDialog>},
      {"save dialog", FileDialog<TSaveRastekDialog>},
  };
  for (const auto& [name, open] : dialogs) {
    for (TMsgLanguage language : kLanguages) {
      const OpenedDialog dialog = open(language);
      TextWalk walk;
      for (TControl* root : dialog.roots) walk.Walk(*root);
      ExpectLanguagesLetters(walk, language, name);
    }
  }
}

}  // namespace
