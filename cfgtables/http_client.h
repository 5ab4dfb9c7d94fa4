// Downloading a file over HTTP or HTTPS, behind one interface: libcurl on
// POSIX systems (http_client_curl.cpp), WinHTTP on Windows
// (http_client_winhttp.cpp), a fake in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tool_error.h"

/// How a download is bounded.
struct DownloadSettings {
  std::size_t limitBytes = 0;  // a larger file is refused
  int timeoutSeconds = 30;     // to connect, and for each wait for data
  std::string caFile;          // authorities trusted instead of the system's; empty: the system's
};

/// Told how a download goes: the bytes received so far, and the whole size
/// (0 while the server has not said).
using DownloadProgress = std::function<void(std::uint64_t received, std::uint64_t total)>;

/// Fetches files by URL.
class HttpClient {
 public:
  virtual ~HttpClient() = default;

  /// The body of the file at `url`, an http:// or https:// URL. Over HTTPS
  /// the server's certificate is checked against the trusted authorities and
  /// the server's name; redirections are followed, never from https to http.
  /// `progress`, when set, is called as data comes. Throws ToolError "URL:
  /// reason" (the reasons below) when the server cannot be found or reached,
  /// does not answer in time, answers with another status than 200, sends
  /// fewer bytes than it announced, or more than settings.limitBytes.
  virtual std::string fetch(const std::string& url, const DownloadSettings& settings,
                            const DownloadProgress& progress) = 0;
};

/// The system's client.
std::unique_ptr<HttpClient> make_http_client();
/// True where the system's client takes DownloadSettings::caFile (libcurl);
/// false where the system's certificate store is the only one (WinHTTP).
extern const bool CA_FILE_SUPPORTED;

// ---- The reasons, the same in every client ----

/// "URL: reason".
ToolError download_error(const std::string& url, std::string_view reason);
std::string no_address_reason();
std::string no_connection_reason();
std::string timed_out_reason(int seconds);
std::string certificate_reason();
std::string secure_channel_reason();
std::string status_reason(long status);
std::string cut_short_reason(std::uint64_t received, std::uint64_t announced);
std::string too_large_reason(std::size_t limitBytes);
std::string not_http_reason();
std::string failed_reason(std::string_view detail);
