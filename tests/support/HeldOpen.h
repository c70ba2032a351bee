#pragma once
// Opens of one file that wait until the test lets them go, as on a network file system whose
// server is slow to answer, and a count of the bytes read from that file after the release.
// The test program defines open and read itself; every other file is the C library's. One
// hold at a time.

#include <cstdint>
#include <string>

namespace held_open {

// Opens of Path from here on wait until Release.
void Hold(const std::string& Path);
// Returns true once an open of the held file waits; false when none came within a guard of
// 15 s, so that a test that expects one fails rather than hangs.
bool AwaitOpen();
// Lets the waiting opens go on; reads of the file are counted from here on.
void Release();
// The bytes read from the held file since the release.
std::int64_t ReadAfterRelease();
// Ends the hold (releasing any open still waiting) and the counting.
void Stop();

}  // namespace held_open
