// The reasons a download fails, worded once for every client.
#include "http_client.h"

ToolError download_error(const std::string& url, std::string_view reason) {
  return ToolError(url + ": " + std::string(reason));
}

std::string no_address_reason() {
  return "the server's name is not known (no network, or a wrong name?)";
}

std::string no_connection_reason() {
  return "cannot connect to the server (no network, or the server is down?)";
}

std::string timed_out_reason(int seconds) {
  return "no answer from the server for " + std::to_string(seconds) + " s (timed out)";
}

std::string certificate_reason() {
  return "the server's certificate is not one of a trusted authority for this name: refused";
}

std::string secure_channel_reason() { return "the secure (TLS) connection failed"; }

std::string status_reason(long status) {
  return "the server answered with status " + std::to_string(status) + " instead of the file";
}

std::string cut_short_reason(std::uint64_t received, std::uint64_t announced) {
  return "the file came cut short: " + std::to_string(received) + " of " +
         std::to_string(announced) + " bytes";
}

std::string too_large_reason(std::size_t limitBytes) {
  return "larger than " + std::to_string(limitBytes >> 20) +
         " MB: no table or table source is that large";
}

std::string not_http_reason() { return "not an http:// or https:// URL"; }

std::string failed_reason(std::string_view detail) {
  return "the download failed (" + std::string(detail) + ")";
}
