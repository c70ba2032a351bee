// Loading an image from an HTTP address: the whole body into memory, then the stream load.

#include <algorithm>
#include <cstdint>

#include "imaging/io/component/RastekIO.h"
#include "imaging/io/sources/HttpAddress.h"
#include "platform/inet/HttpGet.h"

void TRastekIO::LoadFromURL(const AnsiString& URL) {
  if (StartedAsync([this, URL] { LoadFromURL(URL); })) return;
  Aborting = false;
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
  request.MaxBodyBytes = std::min<std::size_t>(MaxURLBodyBytes, INT32_MAX);
  const std::uint32_t deaths = attachmentDeaths_;
  request.Stopped = [this, deaths] { return Aborting || downloadsStopped_ || attachmentDeaths_ != deaths; };
  THttpResponse response = HttpGet(request);
  if (response.Outcome != THttpOutcome::Ok) {
    EndFailed();
    return;
  }
  TMemoryStream body;
  body.WriteBuffer(response.Body.data(), static_cast<std::int32_t>(response.Body.size()));
  body.SetPosition(0);
  // The decoding needs the memory more.
  response.Body = {};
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
