// Error numbers, their texts and the run-time error report.
#include "run_error.h"

#include <cstdio>
#include <string>

#include "text.h"

namespace {

// Turns a RunError into the texts a failed run shows: a report with program name and code address,
// and an optional detail line. The error number selects a table text, the recorded source place
// yields the address, and the detail is copied unchanged. The last three functions word such
// details. Everything is returned as text; nothing is printed here.
struct ErrorRow {
  int number;
  const char* text;
};

constexpr ErrorRow ERROR_TEXTS[] = {
    {ILLEGAL_FUNCTION_CALL, "Illegal function call"},
    {OVERFLOW_ERROR, "Overflow"},
    {OUT_OF_MEMORY, "Out of memory"},
    {TYPE_MISMATCH, "Type mismatch"},
    {BAD_FILE_NUMBER, "Bad file name or number"},
    {FILE_NOT_FOUND, "File not found"},
    {BAD_FILE_MODE, "Bad file mode"},
    {FILE_ALREADY_OPEN, "File already open"},
    {DISK_FULL, "Disk full"},
    {INPUT_PAST_END, "Input past end of file"},
    {TOO_MANY_FILES, "Too many files"},
    {PATH_FILE_ACCESS, "Path/File access error"},
    {PATH_NOT_FOUND, "Path not found"},
};

// The base name of a source path, so that the address does not depend on
// where the sources were built.
std::string_view base_name(std::string_view path) {
  // Both separators count, so "src/text.cpp" and "src\text.cpp" give the same segment.
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

}  // namespace

std::string_view error_text(int number) {
  for (const ErrorRow& row : ERROR_TEXTS) {
    if (row.number == number) return row.text;
  }
  return "Unprintable error";
}

RunError::RunError(int number, CodePlace where) : number_(number), where_(where) {}

RunError::RunError(int number, std::string detail, CodePlace where)
    : number_(number), detail_(std::move(detail)), where_(where) {}

// data() is zero-terminated only because error_text returns whole string literals; a text built at
// run time would dangle here.
const char* RunError::what() const noexcept { return error_text(number_).data(); }

std::string RunError::address() const {
  // Segment: a 16-bit hash of the source file's name; offset: the line.
  unsigned segment = 0;
  // The mask keeps each step within 16 bits. A file named "ab" gives 97 * 31 + 98 = 3105, printed
  // as 0C21.
  for (const char c : base_name(where_.file)) {
    segment = (segment * 31 + static_cast<unsigned char>(c)) & 0xFFFF;
  }
  char text[16];
  std::snprintf(text, sizeof text, "%04X:%04X", segment, where_.line & 0xFFFF);
  return text;
}

std::string error_report(const RunError& error, std::string_view programName) {
  std::string name(programName);
  // resize also cuts a name longer than 8. "STVCONV" gains one blank, hence the two spaces before
  // "at".
  name.resize(8, ' ');
  std::string report(error_text(error.number()));
  report += " in module ";
  report += name;
  report += " at address ";
  report += error.address();
  return report;
}

std::string error_detail_line(const RunError& error, std::string_view programName) {
  // The empty result tells the caller there is no line to write, not even the program's name.
  if (error.detail().empty()) return {};
  std::string line;
  for (const char c : programName)
    line += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  line += ": ";
  line += error.detail();
  return line;
}

std::string file_failure(std::string_view verb, std::string_view name, std::string_view reason) {
  std::string text = "cannot ";
  text += verb;
  if (name.empty()) {
    text += " a file";
  } else {
    text += ' ';
    text += quoted(name);
  }
  text += ": ";
  text += reason;
  return text;
}

std::string standard_output_failure(std::string_view reason) {
  std::string text = "cannot write to standard output: ";
  text += reason;
  return text;
}

std::string cut_short(std::string_view name, long long line, std::size_t length, int wholeLength) {
  std::string text = quoted(name);
  text += " is cut short: line " + std::to_string(line) + " ends at column " +
          std::to_string(length) + " of " + std::to_string(wholeLength);
  return text;
}
