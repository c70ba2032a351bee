// Loading an image from an HTTP address: the whole body into memory, then the stream load.

#include <algorithm>
#include <cstdint>
#include <utility>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/sources/HttpAddress.h"
#include "platform/inet/HttpGet.h"

// The stop count is taken at the call, so a change to it before an asynchronous load gets to run
// still cancels that load.
void TRastekIO::LoadFromURL(const AnsiString& URL) { LoadFromURLAsCalled(URL, downloadStops_); }

void TRastekIO::LoadFromURLAsCalled(const AnsiString& URL, std::uint32_t StopsAtCall) {
  // The lambda holds its own copy of the address, as the caller's string may be gone when it runs,
  // and passes on the original count instead of reading a new one.
  if (StartedAsync([this, URL, StopsAtCall] { LoadFromURLAsCalled(URL, StopsAtCall); })) return;
  ClearAborting();
  const std::optional<THttpAddress> address = SplitHttpAddress(URL);
  if (!address) {
    EndFailed();
    return;
  }
  THttpRequest request;
  request.Host = address->Host;
  request.Port = address->Port;
  request.Path = address->Path;
  request.Proxy = HttpProxy;
  request.ProxyUser = HttpProxyUser;
  request.ProxyPassword = HttpProxyPassword;
  // The streams count in signed 32 bits, so the body may not exceed INT32_MAX whatever the
  // configured limit is.
  request.MaxBodyBytes = std::min<std::size_t>(MaxURLBodyBytes, INT32_MAX);
  request.Stopped = [this, StopsAtCall] {
    return Aborting || downloadsStopped_ || stoppedForGood_ || downloadStops_ != StopsAtCall;
  };
  THttpResponse response = HttpGet(request);
  if (response.Outcome != THttpOutcome::Ok) {
    EndFailed();
    return;
  }
  TMemoryStream body(std::move(response.Body));
  // The flag is up only during the nested load and is lowered on both ways out, so an exception
  // cannot leave it set for a later load.
  continuesDownload_ = true;
  try {
    LoadFromStream(body);
  } catch (...) {
    continuesDownload_ = false;
    throw;
  }
  continuesDownload_ = false;
}

void TRastekIO::StopDownloads() { downloadsStopped_ = true; }
