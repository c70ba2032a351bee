#pragma once
// Whether row loops may share a raster's rows among threads.

class TRKBaseBitmap;

// True when GetScanLine of one row leaves the other rows' pointers valid and touches no
// shared state, so that threads may each reach their own rows: rasters in memory and DIB
// sections, not rasters on file storage, whose rows come through shared mapped windows.
bool RowsReachableConcurrently(const TRKBaseBitmap* Raster);
