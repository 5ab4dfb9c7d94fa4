// For tests: an HttpClient that serves files from memory and fails where told.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "http_client.h"

class FakeHttpClient : public HttpClient {
 public:
  std::map<std::string, std::string> files;     // URL -> the file's bytes
  std::map<std::string, std::string> failures;  // URL -> the reason it fails with
  std::vector<std::string> fetched;             // the URLs asked for, in order
  DownloadSettings settings;                    // those of the last fetch

  /// The file at `url`: its failure when it has one, the 404 of a server for
  /// a URL it does not hold, or its bytes, the progress told once.
  std::string fetch(const std::string& url, const DownloadSettings& given,
                    const DownloadProgress& progress) override {
    fetched.push_back(url);
    settings = given;
    if (const auto failure = failures.find(url); failure != failures.end()) {
      throw download_error(url, failure->second);
    }
    const auto file = files.find(url);
    if (file == files.end()) throw download_error(url, status_reason(404));
    if (file->second.size() > given.limitBytes) {
      throw download_error(url, too_large_reason(given.limitBytes));
    }
    if (progress) progress(file->second.size(), file->second.size());
    return file->second;
  }
};
