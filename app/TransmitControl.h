#pragma once
// Speed, shift and centre frequency of the transmission.

// Gives the generator the symbol rate and tone spacing of a speed factor (1 or 4) and a
// shift factor, and the centre frequency in hertz; empties its element queue.
void ConfigureTransmitter(int speedFactor, int shiftFactor, double centreHz);
