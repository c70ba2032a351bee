#pragma once
// The file transfer: the page's rows are written as a portable anymap into a private
// temporary folder (made for this page alone, so no other user or process can swap the
// file), read back from there into the raster, and the file and folder deleted.

#include <vector>

#include "imaging/io/metadata/IOParamsVals.h"
#include "imaging/io/scan/ScanPage.h"
#include "imaging/model/support/ProgressRec.h"

// False when the folder or file cannot be made or the file cannot be read back. Reading back
// reports no progress: the device's transfer has reported it already.
bool RKTW_TransferThroughFile(const TScanPage& Page, const std::vector<TScanStrip>& Strips, TRKBitmap& Raster,
                              TIOParamsVals& Params);
