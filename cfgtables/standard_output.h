// Standard output for cfgtables' report, written through the converters'
// platform layer, so that a write that fails is known with its reason.
#pragma once

#include <optional>
#include <streambuf>
#include <string>

#include "run_error.h"

/// A stream buffer over standard output. Each line goes out as soon as it is
/// complete, ended by the console's line end (CR LF on Windows). The first
/// write that fails is kept, and nothing is written after it.
class StandardOutputBuffer : public std::streambuf {
 public:
  /// The first failed write (its detail says why), or none.
  const std::optional<RunError>& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void put(char c);
  void write_out();

  std::string pending_;
  std::optional<RunError> failure_;
};
