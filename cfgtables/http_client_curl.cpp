// Downloads with libcurl (Debian: libcurl4-openssl-dev).
#include <curl/curl.h>

#include <chrono>
#include <memory>

#include "http_client.h"

#ifndef ORBITKIT_VERSION
#define ORBITKIT_VERSION "unknown"
#endif

const bool CA_FILE_SUPPORTED = true;

namespace {

constexpr long MAX_REDIRECTIONS = 5;
constexpr long HTTP_OK = 200;

// What the callbacks of one transfer share.
struct Transfer {
  std::string body;
  std::size_t limitBytes = 0;
  bool tooLarge = false;
  const DownloadProgress* progress = nullptr;
  std::chrono::seconds timeout{0};
  std::chrono::steady_clock::time_point lastData;  // when the last bytes came (or the start)
  curl_off_t received = 0;
  bool stalled = false;
};

std::size_t take_data(char* data, std::size_t size, std::size_t count, void* user) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (transfer.body.size() + bytes > transfer.limitBytes) {
    transfer.tooLarge = true;
    return 0;  // ends the transfer with CURLE_WRITE_ERROR
  }
  transfer.body.append(data, bytes);
  return bytes;
}

// Called at least once a second: shows the progress, and ends a transfer
// that has had no data for the whole timeout. (libcurl's own low-speed limit
// averages over seconds before, so a server that stops after a burst would
// be given seconds more.)
int show_progress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t) {
  Transfer& transfer = *static_cast<Transfer*>(user);
  const auto now = std::chrono::steady_clock::now();
  if (received != transfer.received) {
    transfer.received = received;
    transfer.lastData = now;
  } else if (now - transfer.lastData >= transfer.timeout) {
    transfer.stalled = true;
    return 1;  // ends the transfer with CURLE_ABORTED_BY_CALLBACK
  }
  if (*transfer.progress) {
    (*transfer.progress)(static_cast<std::uint64_t>(received), static_cast<std::uint64_t>(total));
  }
  return 0;
}

bool is_https(const std::string& url) {
  return url.size() >= 8 && (url[4] == 's' || url[4] == 'S') && url.compare(5, 3, "://") == 0;
}

class CurlClient : public HttpClient {
 public:
  CurlClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlClient() override { curl_global_cleanup(); }

  std::string fetch(const std::string& url, const DownloadSettings& settings,
                    const DownloadProgress& progress) override {
    const std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) throw download_error(url, failed_reason("libcurl cannot start"));
    CURL* handle = curl.get();
    Transfer transfer;
    transfer.limitBytes = settings.limitBytes;
    transfer.progress = &progress;
    char detail[CURL_ERROR_SIZE] = "";
    const std::string userAgent = std::string("cfgtables/") + ORBITKIT_VERSION;
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, detail);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirection may not leave HTTPS for plain HTTP.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, is_https(url) ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, MAX_REDIRECTIONS);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(handle, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings.timeoutSeconds));
    transfer.timeout = std::chrono::seconds(settings.timeoutSeconds);
    transfer.lastData = std::chrono::steady_clock::now();
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(settings.limitBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, take_data);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, show_progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);

    const CURLcode result = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t announced = -1;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    const auto received = static_cast<std::uint64_t>(transfer.body.size());
    const bool cut = announced >= 0 && received < static_cast<std::uint64_t>(announced);
    switch (result) {
      case CURLE_OK:
        if (status != HTTP_OK) throw download_error(url, status_reason(status));
        if (cut) throw download_error(url, cut_short_reason(received, announced));
        return std::move(transfer.body);
      case CURLE_HTTP_RETURNED_ERROR:
        throw download_error(url, status_reason(status));
      case CURLE_UNSUPPORTED_PROTOCOL:
      case CURLE_URL_MALFORMAT:
        throw download_error(url, not_http_reason());
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        throw download_error(url, no_address_reason());
      case CURLE_COULDNT_CONNECT:
        throw download_error(url, no_connection_reason());
      case CURLE_OPERATION_TIMEDOUT:
        throw download_error(url, timed_out_reason(settings.timeoutSeconds));
      case CURLE_ABORTED_BY_CALLBACK:
        if (transfer.stalled) throw download_error(url, timed_out_reason(settings.timeoutSeconds));
        break;
      case CURLE_PEER_FAILED_VERIFICATION:
        throw download_error(url, certificate_reason());
      case CURLE_SSL_CONNECT_ERROR:
        throw download_error(url, secure_channel_reason());
      case CURLE_FILESIZE_EXCEEDED:
        throw download_error(url, too_large_reason(settings.limitBytes));
      case CURLE_WRITE_ERROR:
        if (transfer.tooLarge) throw download_error(url, too_large_reason(settings.limitBytes));
        break;
      case CURLE_PARTIAL_FILE:
      case CURLE_RECV_ERROR:
        if (cut) throw download_error(url, cut_short_reason(received, announced));
        break;
      default:
        break;
    }
    throw download_error(url, failed_reason(*detail ? detail : curl_easy_strerror(result)));
  }
};

}  // namespace

std::unique_ptr<HttpClient> make_http_client() { return std::make_unique<CurlClient>(); }
