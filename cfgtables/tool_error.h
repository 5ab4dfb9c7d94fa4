// The error that ends a run of cfgtables, and the program's exit statuses.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

/// Exit statuses: done (for check: the tables give right results), the check
/// found a table that gives wrong results, bad use or a bad source file.
constexpr int STATUS_DONE = 0;
constexpr int STATUS_CHECK_FAILED = 1;
constexpr int STATUS_BAD_USE = 2;

/// A run that cannot go on: a bad command line, a source that is not what the
/// command needs, a file that cannot be read or written. The message names
/// the file, and the line where there is one. Thrown where the step fails and
/// caught once, in main, which writes it to standard error (with the usage
/// line after a usage error) and exits with STATUS_BAD_USE.
class ToolError : public std::runtime_error {
 public:
  enum class Kind { FILE, USAGE };
  explicit ToolError(const std::string& message, Kind kind = Kind::FILE)
      : std::runtime_error(message), kind_(kind) {}
  bool is_usage() const { return kind_ == Kind::USAGE; }

 private:
  Kind kind_;
};

/// "NAME:LINE: what", the error for line `line` (from 1) of the file `name`.
ToolError source_error(std::string_view name, int line, std::string_view what);
