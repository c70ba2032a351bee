#pragma once
// The SANE library as the source manager: loaded (sane_init) at the first session that needs
// it and kept loaded for later ones. SANE is one library per process, so every component's
// shared state holds a reference on it and the last reference unloads it (sane_exit).
//
// SANE has no selection dialog of its own, and the library has none yet: the selection
// answers as a cancelled dialog does.

#include <string>
#include <vector>

#include "imaging/io/scan/ScanParams.h"

// State 1 to 2; true when the library is (already) loaded for Shared.
bool RKTW_LoadSourceManager(TRKTWainShared& Shared);
// Releases Shared's reference; without ForGood the library stays loaded for later sessions.
void RKTW_UnloadSourceManager(TRKTWainShared& Shared, bool ForGood);
// Every device the library finds, in its order; empty when none or when it cannot load.
void RKTW_GetSourceList(std::vector<TRKTWIdentity>& List, TRKTWainShared& Shared);
// $SANE_DEFAULT_DEVICE when set, else the first device's name; empty when there is none.
std::string RKTW_GetDefaultSource(TRKTWainShared& Shared);
// True when the user chose a source, with its name in ProductName.
bool RKTW_SelectImageSource(std::string& ProductName, TRKTWainShared& Shared);
// Ends an open non-modal session and unloads the library.
void RKTW_FreeResources(TRKTWainShared& Shared);
