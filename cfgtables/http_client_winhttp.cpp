// Downloads with the system's WinHTTP.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "http_client.h"

#ifndef ORBITKIT_VERSION
#define ORBITKIT_VERSION "unknown"
#endif

const bool CA_FILE_SUPPORTED = false;

namespace {

constexpr DWORD HTTP_OK = 200;
constexpr DWORD CHUNK_BYTES = 1 << 16;

// A WinHTTP handle, closed at the end of its scope.
class Handle {
 public:
  explicit Handle(HINTERNET handle) : handle_(handle) {}
  ~Handle() {
    if (handle_) WinHttpCloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HINTERNET get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  HINTERNET handle_;
};

std::wstring wide(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), result.data(), size);
  return result;
}

// Wine's WinHTTP gives the socket's WSAETIMEDOUT where Windows gives
// ERROR_WINHTTP_TIMEOUT.
constexpr DWORD SOCKET_TIMED_OUT = 10060;

bool is_timeout(DWORD error) { return error == ERROR_WINHTTP_TIMEOUT || error == SOCKET_TIMED_OUT; }

// The reason for WinHTTP's error `error`.
std::string reason_of(DWORD error, const DownloadSettings& settings) {
  if (is_timeout(error)) return timed_out_reason(settings.timeoutSeconds);
  switch (error) {
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return no_address_reason();
    case ERROR_WINHTTP_CANNOT_CONNECT:
      return no_connection_reason();
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
      return certificate_reason();
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
      return secure_channel_reason();
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
    case ERROR_WINHTTP_INVALID_URL:
      return not_http_reason();
    default:
      return failed_reason("WinHTTP error " + std::to_string(error));
  }
}

// A number header of the response; false when the response has none.
bool number_header(HINTERNET request, DWORD header, std::uint64_t& value) {
  wchar_t text[32];
  DWORD size = sizeof text;
  if (!WinHttpQueryHeaders(request, header, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                           WINHTTP_NO_HEADER_INDEX)) {
    return false;
  }
  value = 0;
  for (DWORD i = 0; i < size / sizeof(wchar_t); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + static_cast<std::uint64_t>(text[i] - L'0');
  }
  return size > 0;
}

class WinHttpClient : public HttpClient {
 public:
  std::string fetch(const std::string& url, const DownloadSettings& settings,
                    const DownloadProgress& progress) override {
    const auto fail = [&](DWORD error) { return download_error(url, reason_of(error, settings)); };
    const std::wstring wideUrl = wide(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = static_cast<DWORD>(-1);
    parts.dwUrlPathLength = static_cast<DWORD>(-1);
    parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(wideUrl.c_str(), 0, 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)) {
      throw download_error(url, not_http_reason());
    }
    const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
    std::wstring path(parts.lpszUrlPath, parts.dwUrlPathLength);
    path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (path.empty()) path = L"/";

    const std::wstring userAgent = wide(std::string("cfgtables/") + ORBITKIT_VERSION);
    const Handle session(WinHttpOpen(userAgent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY,
                                     WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) throw fail(GetLastError());
    const int timeoutMs = settings.timeoutSeconds * 1000;
    WinHttpSetTimeouts(session.get(), timeoutMs, timeoutMs, timeoutMs, timeoutMs);
    const Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
    if (!connection) throw fail(GetLastError());
    // Certificates are checked by default, and a redirection from HTTPS to
    // HTTP is refused by default.
    const Handle request(
        WinHttpOpenRequest(connection.get(), L"GET", path.c_str(), nullptr, WINHTTP_NO_REFERER,
                           WINHTTP_DEFAULT_ACCEPT_TYPES,
                           parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0));
    if (!request) throw fail(GetLastError());
    if (!WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0,
                            WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !WinHttpReceiveResponse(request.get(), nullptr)) {
      throw fail(GetLastError());
    }
    std::uint64_t status = 0;
    if (!number_header(request.get(), WINHTTP_QUERY_STATUS_CODE, status))
      throw fail(GetLastError());
    if (status != HTTP_OK) throw download_error(url, status_reason(static_cast<long>(status)));
    std::uint64_t announced = 0;
    const bool known = number_header(request.get(), WINHTTP_QUERY_CONTENT_LENGTH, announced);
    if (known && announced > settings.limitBytes) {
      throw download_error(url, too_large_reason(settings.limitBytes));
    }

    std::string body;
    std::vector<char> chunk(CHUNK_BYTES);
    for (;;) {
      // Asking first what has come reads what there is, where a read alone
      // may wait to fill its buffer.
      DWORD available = 0, got = 0;
      if (!WinHttpQueryDataAvailable(request.get(), &available) ||
          (available > 0 &&
           !WinHttpReadData(request.get(), chunk.data(), std::min(available, CHUNK_BYTES), &got))) {
        const DWORD error = GetLastError();
        if (known && body.size() < announced && !is_timeout(error)) {
          throw download_error(url, cut_short_reason(body.size(), announced));
        }
        throw fail(error);
      }
      if (available == 0 || got == 0) break;
      if (body.size() + got > settings.limitBytes) {
        throw download_error(url, too_large_reason(settings.limitBytes));
      }
      body.append(chunk.data(), got);
      if (progress) progress(body.size(), known ? announced : 0);
    }
    if (known && body.size() < announced) {
      throw download_error(url, cut_short_reason(body.size(), announced));
    }
    return body;
  }
};

}  // namespace

std::unique_ptr<HttpClient> make_http_client() { return std::make_unique<WinHttpClient>(); }
