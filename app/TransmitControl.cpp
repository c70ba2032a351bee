/*
 * Decides when the beacon is on the air, one transmission at a time. The Send button or a UTC
 * sending window adds a request; a scheduler tick takes it, starts generator and output, then
 * watches them. Stopping only changes Tty_Params.TxState: to TxStopped, or to TxSendingCwId, which
 * the audio refills turn into TxCwIdDone once the queued identification runs out. A tick that
 * finds either end state drains the output, releases PTT and returns to idle.
 */
#include "app/TransmitControl.h"

#include <string>

#include "app/Ifsk16Transmitter.h"
#include "app/PttKeying.h"
#include "app/RxForm.h"
#include "app/TtyParams.h"
#include "app/WaveOut.h"
#include "platform/rtl/time/Clock.h"

namespace {

constexpr int kSendWindowMinutes = 5;
constexpr int kTicksPerMinuteCheck = 10;  // the minute is looked at about once a second
constexpr int kMaxCwIdCharacters = 16;

int PendingRequests = 0;
bool StartPending = false;  // from taking a request until its transmission has started
bool TransmissionActive = false;
int SchedulerTicks = 0;
// The UTC minute the scheduler saw last; -1 makes its next check act on the current minute.
int LastMinute = -1;
// Message boxes shown from inside a tick run nested message loops that deliver ticks too.
bool SchedulerRunning = false;

void ReconfigureTransmitter() {
  // Milli-hertz to hertz: 1700000 gives 1700.
  ConfigureTransmitter(Tty_Params.SpeedX, Tty_Params.ShiftX, Tty_Params.TxCenterFreq * 0.001);
}

void EndTransmission() {
  Tty_Params.TxState = TxIdle;
  TransmissionActive = false;
  // Released once the audio has played, before the device lets go: what the close still
  // waits for goes nowhere near the air.
  HWAVEOUT played = DrainWaveOut();
  SetPtt(false);
  ReleaseWaveOut(played);
  ReconfigureTransmitter();
}

}  // namespace

void ResetTransmitControl() {
  Tty_Params.TxState = TxIdle;
  PendingRequests = 0;
  StartPending = false;
  TransmissionActive = false;
  SchedulerTicks = 0;
  LastMinute = -1;
  SchedulerRunning = false;
}

int AddTransmitRequest() {
  if (PendingRequests >= kMaxPendingRequests) return 2;
  ++PendingRequests;
  return 0;
}

int TakeTransmitRequest() {
  if (PendingRequests <= 0) return -1;
  --PendingRequests;
  // Stays set until the start succeeds, so later ticks retry without using up another request.
  StartPending = true;
  return 0;
}

int InSendWindow(int minute) {
  const int period = Tty_Params.TxPeriod;
  if (period != 15 && period != 20 && period != 30 && period != 60) return 0;
  // With period 20, minute 43 gives 43 % 20 = 3 and returns 20; minute 45 gives 5 and returns 0.
  return minute >= 0 && minute % period < kSendWindowMinutes ? period : 0;
}

void StartTransmission() {
  if (Tty_Params.TxState != TxIdle) return;
  StartPending = false;
  // Must come before the identification is queued, because configuring empties the element queue.
  ReconfigureTransmitter();
  if (Tty_Params.UseCwId) {
    // Queued now but held back: the refills send only the tone until the state becomes
    // TxSendingCwId.
    Transmitter.QueueMorseChar(' ');
    const AnsiString& text = Tty_Params.BeaconText;
    for (std::size_t i = 0; i < text.size() && i < kMaxCwIdCharacters; ++i) {
      Transmitter.QueueMorseChar(static_cast<std::uint8_t>(text[i]));
    }
    Transmitter.QueueMorseChar(' ');
  }
  TransmissionActive = true;
  // PTT is keyed by the refills, once the output has played the first silent buffer.
  if (OpenWaveOut()) PrimeWaveOut();
  // Set even when the output failed to open: EndTransmissionWithoutOutput acts only on a busy
  // state.
  Tty_Params.TxState = TxSendingTones;
}

void TRxForm::SchedulerTick() {
  if (Closing || SchedulerRunning) return;
  SchedulerRunning = true;
  if (Tty_Params.TxPeriod > 0 && ++SchedulerTicks >= kTicksPerMinuteCheck) {
    SchedulerTicks = 0;
    SYSTEMTIME now{};
    GetSystemTime(&now);
    if (now.wMinute != LastMinute) {
      LastMinute = now.wMinute;
      if (InSendWindow(now.wMinute) != 0) {
        // Looked at on each new minute, so a transmission that failed early in a window is
        // requested again in the next minute.
        if (Tty_Params.TxState <= TxIdle) {
          AddTransmitRequest();
          SetStatusText(kPanelStatus, "Transmission...");
        }
      } else if (Tty_Params.TxState == TxSendingTones) {
        Tty_Params.TxState = Tty_Params.UseCwId ? TxSendingCwId : TxStopped;
        SetStatusText(kPanelStatus, "Wait...");
      }
    }
  }
  if (!TransmissionActive) {
    if (!StartPending) TakeTransmitRequest();
    if (StartPending) StartTransmission();
  }
  // Runs before the check below, which then ends a transmission whose device was just given up in
  // this same tick.
  WatchWaveOut();
  EndTransmissionWithoutOutput();
  if (Tty_Params.TxState == TxCwIdDone || Tty_Params.TxState == TxStopped) EndTransmission();
  SchedulerRunning = false;
}

void EndTransmissionWithoutOutput() {
  if (!TransmissionActive || Tty_Params.TxState <= TxIdle || WaveOut) return;
  EndTransmission();
  // On a schedule both buttons stay disabled, as SetPeriod left them.
  if (Tty_Params.TxPeriod > 0) return;
  RxForm->SetStatusText(kPanelStatus, "Transmission stopped");
  RxForm->SendButton->SetEnabled(true);
  RxForm->StopBtn->SetEnabled(false);
}

void TRxForm::SendButtonClick(TObject*) {
  if (Tty_Params.TxState > TxIdle) return;
  AddTransmitRequest();
  SendButton->SetEnabled(false);
  StopBtn->SetEnabled(true);
  SetStatusText(kPanelStatus, "Transmission...");
}

void TRxForm::StopBtnClick(TObject*) {
  if (Tty_Params.TxState != TxSendingTones) return;
  Tty_Params.TxState = Tty_Params.UseCwId ? TxSendingCwId : TxStopped;
  SetStatusText(kPanelStatus, "Transmission stopped");
  SendButton->SetEnabled(true);
  StopBtn->SetEnabled(false);
}

void ConfigureTransmitter(int speedFactor, int shiftFactor, double centreHz) {
  Tty_Params.SpeedX = speedFactor;
  Tty_Params.ShiftX = shiftFactor;
  // Symbols last N / 12000 s: 8195 at factor 1, 2046 at factor 4.
  const int n = ((8192 / speedFactor) * 2 + 11) / 22 * 11;
  const double baud = 12000.0 / n;
  const double spacing = shiftFactor * (speedFactor * 1.46484375);
  Transmitter.Configure(baud, spacing, centreHz);
}

void TRxForm::SetPeriod(int minutes) {
  TMenuItem* item = minutes == 15   ? Iperiod15
                    : minutes == 20 ? Iperiod20
                    : minutes == 30 ? Iperiod30
                    : minutes == 60 ? Iperiod60
                                    : nullptr;
  if (item) {
    item->SetChecked(true);
    Tty_Params.TxPeriod = minutes;
    SetStatusText(kPanelPeriod, std::to_string(minutes) + " min");
    if (Tty_Params.TxState <= TxIdle) SetStatusText(kPanelStatus, "Wait ...");
    SendButton->SetEnabled(false);
    StopBtn->SetEnabled(false);
    LastMinute = -1;
    return;
  }
  // Any other value means continuous; a transmission already running carries on until Stop.
  Iperiod0->SetChecked(true);
  Tty_Params.TxPeriod = 0;
  SetStatusText(kPanelPeriod, AnsiString("Непрер"_ansi));
  const bool busy = Tty_Params.TxState > TxIdle;
  SetStatusText(kPanelStatus, busy ? "Transmission..." : "Transmission stopped");
  SendButton->SetEnabled(!busy);
  StopBtn->SetEnabled(busy);
}
