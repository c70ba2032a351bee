#pragma once
// The beacon's main window.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/app/Forms.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/ComCtrls.h"
#include "platform/ui/controls/ExtCtrls.h"
#include "platform/ui/controls/Menus.h"
#include "portaccess/Port_32.h"

// Set once by Exit or by closing the window; the audio driver's thread reads it too.
extern std::atomic<std::int32_t> Closing;

constexpr int kMenuFrequencyCount = 21;  // 500 .. 2500 Hz in steps of 100 Hz

// Status bar panels.
constexpr int kPanelCentreFrequency = 0;
constexpr int kPanelSpeed = 1;
constexpr int kPanelPeriod = 2;
constexpr int kPanelStatus = 3;

class TRxForm : public TForm {
 public:
  explicit TRxForm(TComponent* owner);

  TBevel* Bevel1;
  TBitBtn* SendButton;
  TBitBtn* StopBtn;
  TStatusBar* StatusBar1;
  TTimer* Timer1;
  TZelPort* ZelPort1;
  TMainMenu* MainMenu1;
  TMenuItem* File1;
  TMenuItem* Exit;
  TMenuItem* Setup11;
  TMenuItem* CnterFreq1;
  TMenuItem* CF_Items[kMenuFrequencyCount];  // CF_500 .. CF_2500
  TMenuItem* Speed1;
  TMenuItem* Speed_X1;
  TMenuItem* Speed_X4;
  TMenuItem* N1;
  TMenuItem* Iperiod0;
  TMenuItem* Iperiod15;
  TMenuItem* Iperiod20;
  TMenuItem* Iperiod30;
  TMenuItem* Iperiod60;
  TMenuItem* Help1;
  TMenuItem* HelpContents1;
  TMenuItem* About1;

  bool Activated() const { return activated_; }

  void FormCreate(TObject* Sender);
  void FormActivate(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, WORD& Key, TShiftState Shift);
  void Timer1Timer(TObject* Sender);
  void SchedulerTick();
  void SendButtonClick(TObject* Sender);
  void StopBtnClick(TObject* Sender);
  void ExitClick(TObject* Sender);
  void HelpContents1Click(TObject* Sender);
  void Setup11Click(TObject* Sender);
  void About1Click(TObject* Sender);

  void ShowCentreFrequency(int hertz);
  void SetCentreFrequency(int hertz);  // the frequency items' click
  void SetSpeed(int factor);
  void SetPeriod(int minutes);
  void SetStatusText(int panel, const AnsiString& text);

 private:
  void BuildMenu();
  TMenuItem* AddItem(TMenuItem* parent, const char* name, std::string_view caption);
  void BeginClosing();

  bool activated_ = false;
};

extern TRxForm* RxForm;

// The switches of a command line: each is the text after a '/' up to the next '/' or the
// end, cut to 99 characters (the scan goes on after the cut).
std::vector<std::string> ParseCommandLine(std::string_view commandLine);
