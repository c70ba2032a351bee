#pragma once
// When the beacon transmits: transmit requests, their start, the UTC schedule and the end
// of a transmission. The state lives in Tty_Params.TxState; the main window's timer drives
// it through SchedulerTick.

constexpr int kMaxPendingRequests = 14;

// Gives the generator the symbol rate and tone spacing of a speed factor (1 or 4) and a
// shift factor, and the centre frequency in hertz; empties its element queue.
void ConfigureTransmitter(int speedFactor, int shiftFactor, double centreHz);

// No request pending, none being started, no transmission in progress, Idle.
void ResetTransmitControl();
// 0, or 2 when refused because kMaxPendingRequests are already waiting.
int AddTransmitRequest();
// 0, or -1 when none is pending.
int TakeTransmitRequest();
// The period when the UTC minute lies in a sending window of TxPeriod, else 0.
int InSendWindow(int minute);
// Starts the pending transmission unless one is busy: generator, CW-ID, PTT, audio.
void StartTransmission();
// Ends a transmission whose audio output failed to open, failed or was given up: PTT off,
// Idle, and in continuous mode the buttons as Stop leaves them. Nothing else would end it
// before the end of its window, or ever while the identification waits to be played.
void EndTransmissionWithoutOutput();
