// The pacing thread of background formatting: it only signals, the steps run on the
// interface thread. Each wait here is for the thread's message, never for a time.

#include <QCoreApplication>

#include "MemoFixture.h"
#include "editor/control/FormatPacer.h"

namespace {

using FormatPacer = MemoFixture;

// Blocks until an event arrives. That event need not be the awaited one, so callers loop on their
// own condition.
void WaitForMessages() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

TEST_F(FormatPacer, BackgroundFormattingRunsToTheEndInSteps) {
  TLexmira* background = new TLexmira(nullptr);
  Setup(*background, umBackground);
  background->SetTextMeasure(std::make_unique<SlowMeasure>(*clock));
  struct StepCounter : IlxsNotify {
    // A notification counts once if lxeMessage is in its set, whatever other events come with it.
    void Notify(TLexmira*, TlxEvents events) override { steps += (events & lxEvent(lxeMessage)) ? 1 : 0; }
    int steps = 0;
  } counter;
  background->MsgNotifyList.push_back(&counter);
  std::vector<std::int32_t> progress;
  background->OnProgress = [&](TObject*) { progress.push_back(background->getFormatCompleted()); };
  std::string text;
  for (int i = 0; i < 10000; ++i) text += "paragraph " + std::to_string(i) + "\r\n";
  TMemoryStream stream = StreamOfText(text);
  background->LoadFromStream(stream);
  // Drops what was reported during loading, so that only the progress of the posted steps is
  // checked.
  progress.clear();
  while (background->getFormatCompleted() < 100) WaitForMessages();
  EXPECT_GT(counter.steps, 10) << "each step stops after 25 ms";
  // An assertion, because the index size() - 2 below needs two entries. Expecting 99 and then 100
  // at the end also shows that completion is reported once.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress[progress.size() - 2], 99);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_NO_THROW(background->CheckIntegrity());
  background->Free();
}

TEST_F(FormatPacer, NoStepIsPostedAfterRelease) {
  constexpr UINT kStep = WM_USER + 30;
  int steps = 0;
  memo->SetMemoHandler(kStep, [&](TMessage&) { ++steps; });
  TlxFormatPacer pacer(memo->Handle(), kStep);
  pacer.Signal();
  while (steps == 0) WaitForMessages();
  pacer.PutToEnd();
  // A step posted by this signal would be handled by the next line and raise the count to 2. That
  // call does not wait, so it returns when nothing is pending.
  pacer.Signal();
  QCoreApplication::processEvents();
  EXPECT_EQ(steps, 1);
}

TEST_F(FormatPacer, AMemoFreedWhileFormattingIsPendingLetsTheThreadGo) {
  TLexmira* background = new TLexmira(nullptr);
  Setup(*background, umBackground);
  TMemoryStream stream = StreamOfText(std::string(20000, 'x') + "\r\nmore");
  background->LoadFromStream(stream);
  // Reaching the end is the result: Free must return, and messages still queued for the memo must
  // do no harm when they are delivered.
  background->Free();
  QCoreApplication::processEvents();
  SUCCEED();
}

}  // namespace
