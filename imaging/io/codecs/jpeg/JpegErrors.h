#pragma once
// How the JPEG library's failures reach the image library. The library ends an error by
// calling its error exit, which must not return. Ours records the code, sets the caller's
// Aborting flag and jumps back to the setjmp of JpegRun; only there, with no library frame
// left below, does the C++ exception start. Nothing with a destructor may live in the frames
// the jump crosses: the library's own and the short callbacks of our stream managers, which
// keep a stream's exception in the error manager instead of throwing it through the library.

#include <csetjmp>
#include <cstdint>
#include <exception>
#include <utility>

#include "imaging/io/codecs/jpeg/JpegLib.h"

#include "platform/rtl/core/SysUtils.h"

class ERKJpegException : public Exception {
 public:
  using Exception::Exception;
};

// The library's record first, so that the library's pointer to it is a pointer to ours.
struct TRKJpegErrorMgr {
  jpeg_error_mgr pub;
  std::int32_t WarningCount;
  // nullptr: errors leave the caller's flag alone.
  bool* Aborting;
  std::jmp_buf Jump;
  // A stream's exception caught inside a callback, thrown again by JpegRun.
  std::exception_ptr Pending;
};

// The handlers installed, every other field zero; Aborting as given.
void JpegInitErrorMgr(TRKJpegErrorMgr& Err, bool* Aborting);

// The table text of a library message code; codes outside the table give "Corrupted".
const char* JpegMessageText(int Code);

// Ends the library call in progress through the error exit with that code, from a callback
// of ours.
[[noreturn]] void JpegFail(j_common_ptr Info, int Code);

// Runs one stretch of library calls. When the library's error exit was taken inside it,
// throws the stream's pending exception or else ERKJpegException with the table text.
// Call must hold nothing with a destructor.
template <typename Call>
void JpegRun(TRKJpegErrorMgr& Err, Call&& call) {
  if (setjmp(Err.Jump) == 0) {
    call();
    return;
  }
  if (Err.Pending) std::rethrow_exception(std::exchange(Err.Pending, nullptr));
  throw ERKJpegException(JpegMessageText(Err.pub.msg_code));
}
