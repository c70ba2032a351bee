#pragma once
// The about box: the program's name and version and two links.

#include <string>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/StdCtrls.h"

class TAbout : public TForm {
 public:
  explicit TAbout(TComponent* owner);

  TLabel* TitleLabel;
  TLabel* MailLink;
  TLabel* WebLink;
  TButton* Button1;

  // What the links open; empty opens nothing. This build ships no addresses of its own.
  std::string MailTarget;
  std::string WebTarget;

  void Button1Click(TObject* Sender);
  void MailLinkClick(TObject* Sender);
  void WebLinkClick(TObject* Sender);
};

extern TAbout* About;
