/*
 * Lays out the about box in code and handles its clicks. The constructor creates the controls with
 * the form as owner and parent, then wires the links and the button to methods. A link click hands
 * its target string to the shell, while OK ends the modal display.
 */
#include "app/AboutForm.h"

#include "platform/ui/desktop/Shell.h"

TAbout* About = nullptr;

TAbout::TAbout(TComponent* owner) : TForm(owner) {
  Name = "About";
  SetCaption("About Tolvane");
  SetBorderStyle(bsDialog);
  SetClientSize(386, 210);
  SetColor(clSilver);

  TitleLabel = new TLabel(this);
  TitleLabel->SetCentred(true);
  TitleLabel->SetFont("Times New Roman", 20, fsBold);
  TitleLabel->SetBounds(0, 30, 386, 40);
  TitleLabel->SetCaption("Tolvane  V2.50");
  TitleLabel->SetParent(this);

  // The links differ only in text, height and handler. Each label is as wide as the 386-pixel
  // client area, so centring the text in it centres it in the box.
  const auto link = [this](const char* caption, int top, TNotifyEvent onClick) {
    auto* label = new TLabel(this);
    label->SetCentred(true);
    label->SetFont("Arial", 10, fsBold | fsUnderline);
    label->SetFontColor(clBlue);
    label->SetCursor(crHandPoint);
    label->SetBounds(0, top, 386, 20);
    label->SetCaption(caption);
    label->SetParent(this);
    label->OnClick = std::move(onClick);
    return label;
  };
  MailLink = link("www.example.org", 100, [this](TObject* s) { MailLinkClick(s); });
  WebLink = link("www.example.net", 125, [this](TObject* s) { WebLinkClick(s); });

  Button1 = new TButton(this);
  Button1->SetCaption("OK");
  Button1->SetBounds(170, 175, 50, 25);
  Button1->SetParent(this);
  Button1->OnClick = [this](TObject* s) { Button1Click(s); };
}

void TAbout::Button1Click(TObject*) {
  // Setting this lets the ShowModal call in TRxForm::About1Click return.
  ModalResult = mrOk;
  Hide();
}

void TAbout::MailLinkClick(TObject*) {
  if (!MailTarget.empty()) ShellExecute(Handle(), "open", MailTarget, "", ".\\", SW_SHOWNORMAL);
}

void TAbout::WebLinkClick(TObject*) {
  if (!WebTarget.empty()) ShellExecute(Handle(), "", WebTarget, "", ".\\", SW_SHOWNORMAL);
}
