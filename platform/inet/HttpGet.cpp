// The GET over libcurl. The transfer runs on libcurl's multi interface in short polls, so
// that the caller's stop and the limits are looked at several times a second whatever the
// server does, also while libcurl looks up a name, connects or follows a redirect.

#include "platform/inet/HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include "platform/inet/HttpPace.h"

namespace {

// The longest a stop or a broken limit waits to be seen.
constexpr int kPollMs = 100;

void InitCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct TBodySink {
  CURL* Curl;
  std::vector<std::uint8_t>* Body;
  std::size_t Max;
  bool TooLarge = false;
};

// A length the server announces is taken whole at the first bytes: growing in steps would
// hold what came so far twice while it moves.
void ReserveAnnounced(TBodySink& Sink) {
  curl_off_t announced = -1;
  curl_easy_getinfo(Sink.Curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
  if (announced > 0) Sink.Body->reserve(std::min(static_cast<std::size_t>(announced), Sink.Max));
}

std::size_t WriteBody(char* Data, std::size_t Size, std::size_t Count, void* User) {
  auto& sink = *static_cast<TBodySink*>(User);
  std::vector<std::uint8_t>& body = *sink.Body;
  const std::size_t bytes = Size * Count;
  if (bytes > sink.Max - body.size()) {
    sink.TooLarge = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  if (body.capacity() == 0) ReserveAnnounced(sink);
  // The vector's own growth would double past the cap: never more than the cap is reserved.
  const std::size_t needed = body.size() + bytes;
  if (needed > body.capacity()) body.reserve(std::min(std::max(needed, 2 * body.capacity()), sink.Max));
  body.insert(body.end(), Data, Data + bytes);
  return bytes;
}

std::string UrlOf(const THttpRequest& Request) {
  return "http://" + Request.Host + ":" + std::to_string(Request.Port) + Request.Path;
}

// How the transfer ended: by itself with libcurl's result, stopped, or by a broken limit.
struct TEnd {
  CURLcode Code = CURLE_OK;
  bool Stopped = false;
  std::string TooSlow;
};

CURLcode ResultOf(CURLM* Multi) {
  int left = 0;
  while (const CURLMsg* message = curl_multi_info_read(Multi, &left))
    if (message->msg == CURLMSG_DONE) return message->data.result;
  return CURLE_RECV_ERROR;
}

TEnd Drive(CURLM* Multi, const THttpRequest& Request, const std::vector<std::uint8_t>& Body) {
  THttpPace pace(Request.Limits, THttpPace::TClock::now());
  for (;;) {
    if (Request.Stopped && Request.Stopped()) return {CURLE_OK, true, {}};
    int running = 0;
    if (curl_multi_perform(Multi, &running) != CURLM_OK) return {CURLE_RECV_ERROR, false, {}};
    if (running == 0) return {ResultOf(Multi), false, {}};
    std::string tooSlow = pace.Check(Body.size(), THttpPace::TClock::now());
    if (!tooSlow.empty()) return {CURLE_OK, false, std::move(tooSlow)};
    curl_multi_poll(Multi, nullptr, 0, kPollMs, nullptr);
  }
}

// The requested address, and the one a redirect led to when it differs.
std::string AddressText(const THttpRequest& Request, CURL* Curl) {
  std::string text = UrlOf(Request);
  char* effective = nullptr;
  curl_easy_getinfo(Curl, CURLINFO_EFFECTIVE_URL, &effective);
  if (effective != nullptr && text != effective) text += " (redirected to " + std::string(effective) + ")";
  return text;
}

}  // namespace

THttpResponse HttpGet(const THttpRequest& Request) {
  THttpResponse response;
  if (Request.Host.empty() || Request.Port < 1 || Request.Port > 65535) return response;
  InitCurlOnce();
  const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return response;
  CURL* c = curl.get();
  TBodySink sink{c, &response.Body, Request.MaxBodyBytes};
  const std::string url = UrlOf(Request);
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Mozilla/4.0");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // The name lookup runs on libcurl's resolver thread. Taking the GET off the multi handle
  // would wait for that thread to return, however long the name server keeps silent; with
  // this, a stop or a broken limit leaves the lookup behind, to end on its own thread.
  curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(Request.MaxBodyBytes));
  // An empty proxy means a direct connection, also when the environment names one.
  curl_easy_setopt(c, CURLOPT_PROXY, Request.Proxy.c_str());
  if (!Request.Proxy.empty()) {
    curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
    curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, Request.ProxyUser.c_str());
    curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, Request.ProxyPassword.c_str());
    // An empty list, not the environment's no_proxy: the proxy is used for every host.
    curl_easy_setopt(c, CURLOPT_NOPROXY, "");
  }
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, WriteBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

  const std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)> multi(curl_multi_init(), curl_multi_cleanup);
  if (!multi || curl_multi_add_handle(multi.get(), c) != CURLM_OK) return response;
  const TEnd end = Drive(multi.get(), Request, response.Body);
  curl_multi_remove_handle(multi.get(), c);

  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.Status);
  if (end.Stopped) {
    response.Outcome = THttpOutcome::Stopped;
  } else if (!end.TooSlow.empty()) {
    response.Outcome = THttpOutcome::TooSlow;
    response.Error = AddressText(Request, c) + ": " + end.TooSlow;
    std::fprintf(stderr, "%s\n", response.Error.c_str());
  } else if (sink.TooLarge || end.Code == CURLE_FILESIZE_EXCEEDED) {
    response.Outcome = THttpOutcome::TooLarge;
  } else if (end.Code != CURLE_OK) {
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
