#pragma once
// The one way a file is saved: a save either replaces the whole file or leaves the old one
// exactly as it was.
//
// A regular file or a new name is written to a temporary file beside it, which is flushed to
// the disk and renamed over the destination only by Commit; the replacement keeps the old
// file's permission bits. A symbolic link is followed, so the file it names is replaced and
// the link stays. A destination that is not a regular file (a device, a FIFO) cannot be
// replaced: it is written directly and never removed.
//
// Writes report a failure as any stream does, by moving fewer bytes (codecs call them from
// C code, where nothing may be thrown); the stream keeps the system's reason of the first
// one, so that the error a caller finally raises names the file and the reason instead of a
// bare "Stream write error".

#include <functional>
#include <string>

#include "platform/rtl/files/FileStream.h"

class TSafeFileStream : public TFileStream {
 public:
  // Raises EFCreateError with the file's name and the system's reason when the temporary
  // file (or the device) cannot be opened, or the name is a folder.
  explicit TSafeFileStream(const std::string& FileName);
  // Without a successful Commit the temporary file goes and the destination is untouched.
  ~TSafeFileStream() override;

  // Writes all of Buffer unless the system refuses, and keeps the reason when it does.
  std::int32_t Write(const void* Buffer, std::int32_t Count) override;

  // Flushes and puts the file in place. Raises EWriteError with the file's name and the
  // reason when a write failed before, or the flush or rename fails; the old file then
  // stays as it was.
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
    std::string Temp;    // empty when the destination is written directly
    int Handle = -1;
  };
  static TOpened Open(const std::string& FileName);
  explicit TSafeFileStream(TOpened Opened);
  void Fail(int error);
  [[noreturn]] void RaiseFailure() const;

  std::string fileName_;
  std::string target_;
  std::string temp_;
  bool committed_ = false;
  std::string failure_;
};

// Runs Write over a TSafeFileStream of FileName and commits it. Whatever Write raises
// leaves the old file as it was; when a write had failed for a system reason, the
// exception raised is an EWriteError naming the file and that reason.
void SaveFileSafely(const std::string& FileName, const std::function<void(TStream& Stream)>& Write);
