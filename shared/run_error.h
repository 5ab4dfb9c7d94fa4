// The run-time error that ends a converter, and its report.
#pragma once

#include <cstddef>
#include <exception>
#include <string>
#include <string_view>
#include <utility>

/// Run-time error numbers with the meaning the converters give them.
enum ErrorNumber : int {
  ILLEGAL_FUNCTION_CALL = 5,
  OVERFLOW_ERROR = 6,
  OUT_OF_MEMORY = 7,
  TYPE_MISMATCH = 13,
  BAD_FILE_NUMBER = 52,
  FILE_NOT_FOUND = 53,
  BAD_FILE_MODE = 54,
  FILE_ALREADY_OPEN = 55,
  DISK_FULL = 61,
  INPUT_PAST_END = 62,
  TOO_MANY_FILES = 67,
  PATH_FILE_ACCESS = 75,
  PATH_NOT_FOUND = 76,
};

/// The text of an error number, e.g. "File not found"; "Unprintable error" for
/// a number without a text of its own.
std::string_view error_text(int number);

/// A place in the sources. As a default argument, `CodePlace where =
/// CodePlace::here()` is the file and line of the call, not of the callee:
/// a shared routine that takes one reports the step that called it.
/// (std::source_location would do the same, but not every compiler we build
/// with has it.)
struct CodePlace {
  static constexpr CodePlace here(const char* file = __builtin_FILE(),
                                  unsigned line = __builtin_LINE()) {
    return CodePlace{file, line};
  }
  const char* file = "";
  unsigned line = 0;
};

/// A failed file, text or number operation. It is thrown where the step fails
/// and caught once, in the program's run frame, which reports it and ends the
/// run. `where` gives the stable code address of the report: the place of the
/// failing step, so that different steps give different addresses.
class RunError : public std::exception {
 public:
  explicit RunError(int number, CodePlace where = CodePlace::here());
  /// `detail` is one more line for standard error that names the file and
  /// the system's reason, e.g. "cannot open 'x.neo': no such file".
  RunError(int number, std::string detail, CodePlace where = CodePlace::here());

  int number() const { return number_; }
  /// The code address of the failing step, "SSSS:OOOO" in upper-case hexadecimal.
  std::string address() const;
  /// The line for standard error, without the program's name; may be empty.
  const std::string& detail() const { return detail_; }
  void set_detail(std::string detail) { detail_ = std::move(detail); }
  const char* what() const noexcept override;

 private:
  int number_;
  std::string detail_;
  CodePlace where_;
};

/// The number of the RunError that `call` throws, or 0 when it returns.
template <typename Call>
int thrown_error_number(Call call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}

/// The report for `error` in the program `programName`, without its line ends:
/// text, " in module ", the name padded to 8 characters, " at address " and the
/// address. For example "File not found in module STVCONV  at address 1A2B:0040".
std::string error_report(const RunError& error, std::string_view programName);

/// The line for standard error that goes with the report: the program's name
/// in lower case, ": " and the error's detail; empty when it has none.
/// For example "stvconv: cannot open 'x.txt': no such file".
std::string error_detail_line(const RunError& error, std::string_view programName);

/// The detail of a failed file operation: "cannot ", `verb`, the name in
/// single quotes, ": " and the reason, e.g. "cannot open 'x.neo': no such
/// file". Without a name: "cannot read a file: input/output error".
std::string file_failure(std::string_view verb, std::string_view name, std::string_view reason);

/// The detail of a failed write to standard output: "cannot write to
/// standard output: " and the reason, e.g. "disk full".
std::string standard_output_failure(std::string_view reason);

/// The detail of a file whose last line ends before the fields it must hold:
/// the name in single quotes, " is cut short: line ", the line's number (1
/// for the first), " ends at column ", its length and " of " the length of
/// a whole line, e.g. "'433.rwo' is cut short: line 1027 ends at column 57
/// of 193".
std::string cut_short(std::string_view name, long long line, std::size_t length, int wholeLength);
