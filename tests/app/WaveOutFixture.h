#pragma once
// The main window with the wave-output engine on a virtual WAV device, and the steps of a
// transmission driven straight on the engine.

#include <QCoreApplication>
#include <cstdlib>
#include <string>

#include "app/Ifsk16Transmitter.h"
#include "app/TransmitControl.h"
#include "app/WaveOut.h"
#include "tests/app/RxFormFixture.h"

class WaveOutTest : public RxFormTest {
 protected:
  void SetUp() override {
    RxFormTest::SetUp();
    UseDevices("wav:" + Wav());
  }

  void TearDown() override {
    CloseWaveOut();
    Tty_Params.TxState = TxIdle;
    unsetenv("PLATFORM_WAVEOUT");
    unsetenv("PLATFORM_WAVEOUT_FAULTS");
    RxFormTest::TearDown();
  }

  std::string Wav(const char* name = "out.wav") const { return (dir_ / name).string(); }
  static void UseDevices(const std::string& devices, const std::string& faults = "") {
    setenv("PLATFORM_WAVEOUT", devices.c_str(), 1);
    setenv("PLATFORM_WAVEOUT_FAULTS", faults.c_str(), 1);
  }

  // Configures the generator for 5.86 Bd (speed factor 4) or 1.46 Bd (1) around 1700 Hz,
  // queues the identification, opens the output in SendingTones and returns the generator as
  // the transmission found it.
  TIfsk16Transmitter StartTransmission(int channel, bool activate = true, int speedFactor = 4) {
    if (activate) CreateAndActivate();
    boxes_.clear();
    Tty_Params.OutputCardChannel = channel;
    ConfigureTransmitter(speedFactor, 2, 1700);
    for (char c : std::string(" de XX0XXX ")) Transmitter.QueueMorseChar(static_cast<std::uint8_t>(c));
    Tty_Params.TxState = TxSendingTones;
    const TIfsk16Transmitter start = Transmitter;
    if (OpenWaveOut()) PrimeWaveOut();
    return start;
  }

  // Advances the virtual clock in steps of 10 ms and lets the window take its messages.
  void Run(int ms) {
    for (int t = 0; t < ms; t += 10) Step();
  }
  void RunUntilIdentified() {
    for (int i = 0; i < 100000 && Tty_Params.TxState != TxCwIdDone; ++i) Step();
  }
  void Step() {
    clock_->Advance(10);
    QCoreApplication::processEvents();
  }
};
