#pragma once
// The one way a file is saved: a save either replaces the whole file or leaves the old one
// exactly as it was, and refuses what opening the file for writing would have refused.
//
// A regular file or a new name is written to a temporary file beside it, whose name no one
// can guess, flushed to the disk and renamed over the destination only by Commit. A new file
// is made as a direct create makes it. A replacement may be opened by the saver alone until
// it has the old file's owner and group (where the saver may give them), and only then gets
// the old permission bits: when the group could not be given, the group's and all others'
// bits are cut to what both had on the old file, so that no one whom the old file kept out
// reads or changes the new content. A symbolic link is followed, so the file it names is
// replaced (or, when it names nothing, created) and the link stays. A destination that is
// not a regular file (a device, a FIFO) cannot be replaced: it is opened at once without
// waiting (a FIFO without a reader is refused), the writer's bytes are gathered in an
// unnamed temporary file, where writers may seek back, and Commit writes them to the
// destination, which is never removed.
//
// Writes and seeks report a failure as any stream does, by moving fewer bytes or returning
// -1 (codecs call them from C code, where nothing may be thrown); the stream keeps the
// system's reason of the first one, so that the error a caller finally raises names the file
// and the reason instead of a bare "Stream write error", and a failed seek fails the save.

#include <functional>
#include <string>

#include "platform/rtl/files/FileStream.h"

class TSafeFileStream : public TFileStream {
 public:
  // Raises EFCreateError with the file's name and the system's reason when the destination
  // may not be written (a write-protected file, a link loop, a folder, a FIFO without a
  // reader) or the temporary file cannot be made, then naming the folder that refuses it.
  explicit TSafeFileStream(const std::string& FileName);
  // Without a successful Commit the temporary file goes and the destination is untouched.
  ~TSafeFileStream() override;

  // Writes all of Buffer unless the system refuses, and keeps the reason when it does.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;
  // As any file stream's; a seek the system refuses is kept as the save's failure.
  std::int64_t Seek(std::int64_t Offset, WORD Origin) override;

  // Flushes and puts the file in place. Raises EWriteError with the file's name and the
  // reason when a write or seek failed before, or the flush, rename or the writing to a
  // device fails; a replaced file then stays as it was. A folder that refuses the rename (a
  // sticky one) or the temporary folder where a device's bytes gather is named too.
  void Commit();
  // Commit when the writer made the file whole; otherwise the old file stays as it was
  // and, when a write failed, EWriteError tells the file and the reason.
  void CommitIf(bool Whole);
  // After a write failed: EWriteError with the file's name and the system's reason.
  void RaiseIfFailed() const;

 private:
  struct TOpened {
    std::string FileName;
    std::string Target;  // the file that is replaced, after following links
    std::string Temp;    // the name renamed over Target; empty for a device or FIFO
    std::string GatherFolder;  // where a device's or FIFO's bytes gather; empty for a file
    int Handle = -1;     // where the writer's bytes go
    int Device = -1;     // a destination that is not a regular file, written by Commit
  };
  static TOpened Open(const std::string& FileName);
  explicit TSafeFileStream(TOpened Opened);
  // Keeps the first failure's reason.
  void Fail(const std::string& Why);
  // The reason a write, seek or read of the writer's bytes failed.
  std::string Written(int error) const;
  [[noreturn]] void RaiseFailure() const;
  void CopyToDevice();

  std::string fileName_;
  std::string target_;
  std::string temp_;
  std::string gatherFolder_;
  int device_ = -1;
  bool committed_ = false;
  std::string failure_;
};

// Runs Write over a TSafeFileStream of FileName and commits it. Whatever Write raises
// leaves the old file as it was; when a write had failed for a system reason, the
// exception raised is an EWriteError naming the file and that reason.
void SaveFileSafely(const std::string& FileName, const std::function<void(TStream& Stream)>& Write);
