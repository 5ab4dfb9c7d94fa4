// The run-time error that ends a converter, and its report.
#pragma once

#include <exception>
#include <source_location>
#include <string>
#include <string_view>

/// Run-time error numbers with the meaning the converters give them.
enum ErrorNumber : int {
  ILLEGAL_FUNCTION_CALL = 5,
  OVERFLOW_ERROR = 6,
  OUT_OF_MEMORY = 7,
  TYPE_MISMATCH = 13,
  BAD_FILE_NUMBER = 52,
  FILE_NOT_FOUND = 53,
  BAD_FILE_MODE = 54,
  DISK_FULL = 61,
  INPUT_PAST_END = 62,
  TOO_MANY_FILES = 67,
  PATH_FILE_ACCESS = 75,
  PATH_NOT_FOUND = 76,
};

/// The text of an error number, e.g. "File not found"; "Unprintable error" for
/// a number without a text of its own.
std::string_view error_text(int number);

/// A failed file, text or number operation. It is thrown where the step fails
/// and caught once, in the program's main, which reports it and ends the run.
/// The place of the throw gives the stable code address of the report.
class RunError : public std::exception {
 public:
  explicit RunError(int number, std::source_location where = std::source_location::current());

  int number() const { return number_; }
  /// The code address of the failing step, "SSSS:OOOO" in upper-case hexadecimal.
  std::string address() const;
  const char* what() const noexcept override;

 private:
  int number_;
  std::source_location where_;
};

/// The report for `error` in the program `programName`, without its line ends:
/// text, " in module ", the name padded to 8 characters, " at address " and the
/// address. For example "File not found in module STVCONV  at address 1A2B:0040".
std::string error_report(const RunError& error, std::string_view programName);
