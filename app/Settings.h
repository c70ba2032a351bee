#pragma once
// The settings file ".\TOLVANE.INI" in the working directory, and the registry switches.

#include <string>

#include "platform/gfx/Rect.h"
#include "platform/ui/controls/Controls.h"

class TRxForm;

inline constexpr const char* kSettingsFile = ".\\TOLVANE.INI";
inline constexpr const char* kRegistryKey = "\\Software\\Marvex\\Tolvane";

// "48000,5" and "48000.5" alike; trailing text is ignored; empty or non-numeric text is 0.
double ParseDecimal(const std::string& text);

// When the settings file is missing, moves to the registry's default folder and says so.
void CheckSettingsLocation();
// When the settings file exists but is too large or cannot be read, says so: every setting
// then has its default, and a beacon started so would otherwise stay silent without a word.
void CheckSettingsReadable();
void ReadLptDisabledFlag();
// Headless, says once that without a schedule nothing will be transmitted: nobody can press
// Start. Called once the settings are loaded.
void CheckHeadlessSchedule();

// The measured sample rate from the file; rates the audio path cannot work with keep 48000.
double ReadOutSamplingFreq();
// Stay-on-top unless the file's OnTop is 0.
bool ReadOnTop();

void LoadSettings(TRxForm& form);
// Where the window goes for the [Screen] values of the file: -1 keeps its position or size, and
// so does a size that is not positive; the window is kept inside the work area `area` (a
// larger size shrinks to it, a position outside moves in). A size under the window's `minimum`
// is raised to it first, as the window will raise it, so that the size kept inside the area is
// the one the window really gets.
TRect PlaceWindow(const TRect& current, int left, int top, int width, int height, const TRect& area,
                  const TSizeConstraints& minimum = {});
// Raises Exception when the file cannot be written.
void SaveSettings(const TRxForm& form);
