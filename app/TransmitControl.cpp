#include "app/TransmitControl.h"

#include <string>

#include "app/Ifsk16Transmitter.h"
#include "app/RxForm.h"
#include "app/TtyParams.h"

namespace {

// The UTC minute the scheduler saw last; -1 makes its next check act on the current minute.
int LastMinute = -1;

}  // namespace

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
  Iperiod0->SetChecked(true);
  Tty_Params.TxPeriod = 0;
  SetStatusText(kPanelPeriod, AnsiString("Непрер"_ansi));
  const bool busy = Tty_Params.TxState > TxIdle;
  SetStatusText(kPanelStatus, busy ? "Transmission..." : "Transmission stopped");
  SendButton->SetEnabled(!busy);
  StopBtn->SetEnabled(busy);
}
