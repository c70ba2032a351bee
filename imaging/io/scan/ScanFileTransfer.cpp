/*
 * Passes a scanned page through a temporary anymap file so that the PNM reader builds the raster.
 * WriteAnymap stores a header and the strips, and PXMReadStream then decodes the file from a fresh
 * stream. TPrivateFolder owns the folder and file for the length of the call and removes them on
 * every way out.
 */
#include "imaging/io/scan/ScanFileTransfer.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "imaging/io/formats/pnm/PnmFilter.h"
#include "imaging/io/scan/ScanLog.h"
#include "platform/rtl/files/FileStream.h"
#include "platform/rtl/files/SafeFileStream.h"
#include "imaging/model/containers/ImageFileStream.h"
#include "platform/rtl/files/TempFiles.h"

namespace {

class TPrivateFolder {
 public:
  TPrivateFolder() {
    char base[MAX_PATH];
    if (GetTempPath(MAX_PATH, base) == 0) return;
    // mkdtemp replaces the X characters in place and creates the folder for its owner only. On
    // failure path_ stays empty, which Made reports and the destructor respects.
    std::string pattern = std::string(base) + "rastekscanXXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TPrivateFolder() {
    if (path_.empty()) return;
    // The file goes first, because rmdir removes only an empty folder.
    std::remove(File().c_str());
    rmdir(path_.c_str());
  }
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;
  bool Made() const { return !path_.empty(); }
  std::string File() const { return path_ + "/page.pnm"; }

 private:
  std::string path_;
};

bool WriteAnymap(const std::string& Name, const TScanPage& Page, const std::vector<TScanStrip>& Strips) {
  // The device's 1-bit rows already have a set bit black, as bitmaps do.
  const char* magic = Page.Layout == TScanSampleLayout::Bits1   ? "P4"
                      : Page.Layout == TScanSampleLayout::Grey8 ? "P5"
                                                                : "P6";
  std::string header = std::string(magic) + "\n" + std::to_string(Page.Width) + " " + std::to_string(Page.Rows) + "\n";
  // A grey page of 100 x 50 gets "P5\n100 50\n255\n". P4 has no maximum value, and a reader would
  // take those bytes for pixels. The strips follow unpadded, so their rows must already be packed
  // as the format wants.
  if (Page.Layout != TScanSampleLayout::Bits1) header += "255\n";
  try {
    SaveFileSafely(Name, [&](TStream& file) {
      file.WriteBuffer(header.data(), static_cast<std::int32_t>(header.size()));
      for (const TScanStrip& s : Strips) file.WriteBuffer(s.Bytes.data(), static_cast<std::int32_t>(s.Bytes.size()));
    });
  } catch (const Exception& e) {
    RKTW_Log("  RKTW_XferReady : " + e.Message());
    return false;
  }
  return true;
}

}  // namespace

bool RKTW_TransferThroughFile(const TScanPage& Page, const std::vector<TScanStrip>& Strips, TRKBitmap& Raster,
                              TIOParamsVals& Params) {
  TPrivateFolder folder;
  if (!folder.Made() || !WriteAnymap(folder.File(), Page, Strips)) {
    RKTW_Log("  RKTW_XferReady : File transfer FAILED!");
    return false;
  }
  bool failed = false;
  TProgressRec reading;
  reading.Aborting = &failed;
  // Declared after folder, so it is destroyed before the folder deletes the file.
  TImageFileStream stream(folder.File());
  PXMReadStream(stream, Raster, Params, reading, false);
  return !failed;
}
