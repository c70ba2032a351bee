#pragma once
// Set once the AVI reader has initialised the AVI file library, so that it does so only once
// per process.

inline bool gAVIFILEinit = false;
