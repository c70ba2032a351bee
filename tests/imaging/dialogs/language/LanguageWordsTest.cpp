// Every language's dialog words reach the screen with their own letters: what the toolkit
// shows is what iconv reads in the bytes, taken in the language's own code page.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/dialogs/params/IOPreviewsForm.h"
#include "imaging/dialogs/print/PrintDialogForm.h"
#include "imaging/dialogs/print/PrintPreviewForm.h"
#include "imaging/dialogs/processing/PreviewsForm.h"
#include "imaging/io/component/RastekIO.h"
#include "imaging/model/support/MsgWords.h"
#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/StdCtrls.h"
#include "tests/support/ToolDir.h"

namespace {

constexpr char kSeparator = '\x1F';

// The texts decoded by iconv from the code page, as the toolkit's strings.
std::vector<QString> IconvTexts(int codePage, const std::vector<std::string>& texts) {
  std::string joined;
  for (const std::string& text : texts) joined += text + kSeparator;
  ToolDir dir;
  WriteFile(dir / "in.txt", joined);
  EXPECT_TRUE(dir.Run("iconv -f CP" + std::to_string(codePage) + " -t UTF-8 in.txt > out.txt")) << dir.Log();
  std::vector<QString> decoded;
  for (const QString& part : QString::fromUtf8(ReadFile(dir / "out.txt")).split(QChar(kSeparator))) decoded.push_back(part);
  decoded.pop_back();
  return decoded;
}

// The caption of a control as the toolkit shows it; false for a control that shows none.
bool ShownCaption(TControl& control, QString& shown) {
  QWidget* widget = control.Widget();
  if (auto* form = dynamic_cast<TForm*>(&control)) {
    shown = form->Widget()->windowTitle();
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    shown = label->text();
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    shown = button->text();
  } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
    shown = box->title();
  } else {
    return false;
  }
  return true;
}

void CollectCaptions(TControl& control, std::vector<TControl*>& shown) {
  QString ignored;
  if (!control.Caption().empty() && ShownCaption(control, ignored)) shown.push_back(&control);
  if (auto* parent = dynamic_cast<TWinControl*>(&control))
    for (int i = 0; i < parent->ControlCount(); ++i) CollectCaptions(*parent->Controls(i), shown);
}

// Every caption of the form shows the letters its bytes have in the language's code page.
void ExpectCaptionsInCodePage(TForm& form, TMsgLanguage language, const char* dialog) {
  std::vector<TControl*> controls;
  CollectCaptions(form, controls);
  std::vector<std::string> captions;
  for (TControl* control : controls) captions.push_back(control->Caption());
  const std::vector<QString> expected = IconvTexts(RKMsgCodePage(language), captions);
  ASSERT_EQ(expected.size(), controls.size());
  for (std::size_t i = 0; i < controls.size(); ++i) {
    QString shown;
    ShownCaption(*controls[i], shown);
    // Labels hide their accelerator marks; the letters are what this test is about.
    EXPECT_EQ(shown.remove('&').toStdString(), QString(expected[i]).remove('&').toStdString())
        << dialog << ", language " << language;
  }
}

constexpr TMsgLanguage kLanguages[] = {msEnglish, msItalian,  msGerman, msSpanish, msFrench, msPortuguese,
                                       msGreek,   msRussian,  msDutch,  msSwedish, msPolish};

TEST(LanguageWords, EveryWordShowsItsOwnLetters) {
  TForm form(nullptr);
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  for (TMsgLanguage language : kLanguages) {
    std::vector<std::string> words;
    for (int word = 0; word < kRKMsgWordCount; ++word)
      words.push_back(rkmsg(static_cast<TMsgLanguageWords>(word), language));
    const std::vector<QString> expected = IconvTexts(RKMsgCodePage(language), words);
    ASSERT_EQ(expected.size(), words.size());
    form.SetFontCharset(CodePageCharset(RKMsgCodePage(language)));
    for (std::size_t word = 0; word < words.size(); ++word) {
      label->SetCaption(words[word]);
      EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text().toStdString(), expected[word].toStdString())
          << "language " << language << ", word " << word;
    }
  }
}

TEST(LanguageWords, DialogsShowTheirLanguagesLetters) {
  TRastekIO io(nullptr);
  const std::vector<std::pair<const char*, std::function<TForm*(TMsgLanguage)>>> dialogs = {
      {"parameters preview",
       [&](TMsgLanguage language) {
         auto* form = new TfIOPreviews(&io);
         form->SetLanguage(language);
         return form;
       }},
      {"processing preview",
       [&](TMsgLanguage language) {
         auto* form = new TfPreviews(&io);
         form->SetLanguage(language);
         return form;
       }},
      {"print dialog",
       [&](TMsgLanguage language) {
         auto* form = new Tfrkprnform2(&io);
         form->SetLanguage(language);
         return form;
       }},
      {"print preview",
       [&](TMsgLanguage language) {
         auto* form = new tfrkprnform1(&io);
         form->SetLanguage(language);
         return form;
       }},
  };
  for (const auto& [name, open] : dialogs) {
    for (TMsgLanguage language : {msGreek, msPolish, msGerman, msRussian}) {
      std::unique_ptr<TForm> form(open(language));
      ExpectCaptionsInCodePage(*form, language, name);
    }
  }
}

}  // namespace
