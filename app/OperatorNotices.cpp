#include "app/OperatorNotices.h"

#include <algorithm>
#include <vector>

#include "app/RxForm.h"
#include "app/TransmitControl.h"
#include "platform/ui/app/Forms.h"

namespace {

struct Notice {
  AnsiString text;
  AnsiString caption;
  bool operator==(const Notice&) const = default;
};

// Bounded by the few distinct texts: a failure repeated at every slot while a box stays
// unanswered waits once.
std::vector<Notice> Waiting;
// A box is open; its nested message loop may deliver WM_TX_NOTICE again.
bool Showing = false;

}  // namespace

void PostNotice(const AnsiString& text, const AnsiString& caption) {
  const Notice notice{text, caption};
  if (std::find(Waiting.begin(), Waiting.end(), notice) == Waiting.end()) Waiting.push_back(notice);
  PostMessage(RxForm->Handle(), WM_TX_NOTICE, 0, 0);
}

void DiscardNotices() { Waiting.clear(); }

void ShowPostedNotices() {
  if (Showing) return;  // the open box shows the rest once it is answered
  Showing = true;
  while (!Waiting.empty()) {
    const Notice notice = Waiting.front();
    Waiting.erase(Waiting.begin());
    EndTransmissionWithoutOutput();
    Application->MessageBox(notice.text, notice.caption, MB_OK);
  }
  Showing = false;
}
