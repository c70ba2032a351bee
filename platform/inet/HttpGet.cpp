// The GET over libcurl.

#include "platform/inet/HttpGet.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TBodySink {
  std::vector<std::uint8_t>* Body;
  std::size_t Max;
  bool TooLarge = false;
};

std::size_t WriteBody(char* Data, std::size_t Size, std::size_t Count, void* User) {
  auto& sink = *static_cast<TBodySink*>(User);
  const std::size_t bytes = Size * Count;
  if (bytes > sink.Max - sink.Body->size()) {
    sink.TooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  sink.Body->insert(sink.Body->end(), Data, Data + bytes);
  return bytes;
}

std::string UrlOf(const THttpRequest& Request) {
  return "http://" + Request.Host + ":" + std::to_string(Request.Port) + Request.Path;
}

}  // namespace

THttpResponse HttpGet(const THttpRequest& Request) {
  THttpResponse response;
  if (Request.Host.empty() || Request.Port < 1 || Request.Port > 65535) return response;
  InitCurlOnce();
  const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return response;
  CURL* c = curl.get();
  TBodySink sink{&response.Body, Request.MaxBodyBytes};
  const std::string url = UrlOf(Request);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/4.0");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // A server that accepts and then says nothing must not hold the caller for ever.
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Request.MaxBodyBytes));
  // An empty proxy means a direct connection, also when the environment names one.
  curl_easy_setopt(c, CURLOPT_PROXY, Request.Proxy.c_str());
  if (!Request.Proxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, Request.ProxyUser.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, Request.ProxyPassword.c_str());
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode code = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.Status);
  if (sink.TooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    response.Outcome = THttpOutcome::TooLarge;
  } else if (code != CURLE_OK) {
    response.Outcome = THttpOutcome::NoConnection;
  } else if (response.Status < 200 || response.Status > 299) {
    response.Outcome = THttpOutcome::BadStatus;
  } else {
    response.Outcome = THttpOutcome::Ok;
    return response;
  }
  response.Body.clear();
  return response;
}
