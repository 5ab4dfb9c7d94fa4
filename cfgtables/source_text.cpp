// Reading a source file into lines, and the strict number rules.
#include "source_text.h"

#include <cstdio>

#include "numeric_value.h"
#include "table_files.h"
#include "text.h"
#include "tool_error.h"

namespace {

// Cuts the bytes of a file into numbered lines and offers the text helpers that the table readers
// share. read_source fetches the bytes and hands them to source_from_bytes, which refuses empty or
// binary input and keeps the raw bytes beside the lines. It also notes whether the last line lacks
// its line end, which refuse_cut_last_row needs to know. trim and split_words return views, so the
// text passed in must outlive their results.
constexpr std::size_t QUOTED_LENGTH = 60;

bool is_text_byte(unsigned char c) {
  // Bytes from 0x80 up pass, so accented names do not make a file binary. The parameter must be
  // unsigned, or they could compare as negative.
  return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

}  // namespace

SourceText source_from_bytes(std::string name, std::string bytes) {
  if (bytes.empty()) throw source_error(name, 1, "the file is empty");
  SourceText source;
  source.name = std::move(name);
  SourceLine line{1, {}};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (!is_text_byte(static_cast<unsigned char>(c))) {
      char what[80];
      std::snprintf(what, sizeof what, "binary data (byte 0x%02X), not a text file",
                    static_cast<unsigned char>(c));
      throw source_error(source.name, line.number, what);
    }
    if (c != '\r' && c != '\n') {
      line.text += c;
      continue;
    }
    // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    source.lines.push_back(line);
    line = SourceLine{line.number + 1, {}};
  }
  // After a final line end the text is empty and no line is added: "a\n" is one line, not two.
  if (!line.text.empty()) {
    source.lines.push_back(line);
    source.lastLineUnended = true;
  }
  source.bytes = std::move(bytes);
  return source;
}

SourceText read_source(const std::string& name) {
  std::string bytes = read_file(name);
  return source_from_bytes(name == STANDARD_STREAM ? "standard input" : name, std::move(bytes));
}

void refuse_cut_last_row(const SourceText& source, const SourceLine& line, std::size_t width) {
  // A short last row passes when its line end is there. The order matters: lines.back() is reached
  // only when an unended last line exists.
  if (!source.lastLineUnended || line.number != source.lines.back().number ||
      line.text.size() >= width) {
    return;
  }
  throw source_error(source.name, line.number,
                     "the file ends inside its last row, after " +
                         std::to_string(line.text.size()) + " of the " + std::to_string(width) +
                         " columns of a row (truncated file?)");
}

std::string_view trim(std::string_view text) { return trimmed(text, " \t\r\n"); }

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    // Blanks at the end leave start at the end of the text, and no empty word is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

bool is_decimal(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  // Needs a digit, so "5." and ".5" pass but "." and "-" do not.
  return digits > 0;
}

bool is_digits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

double decimal_value(std::string_view text) { return numeric_value(text); }

std::string quoted_line(std::string_view text) {
  std::string shown(text.substr(0, QUOTED_LENGTH));
  if (text.size() > QUOTED_LENGTH) shown += "...";
  return "\"" + shown + "\"";
}
