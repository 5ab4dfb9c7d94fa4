// A source file read whole and cut into numbered lines, and the strict
// reading of the numbers in it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

/// One line of a source file, without its line end.
struct SourceLine {
  int number = 0;  // from 1
  std::string text;
};

/// A text file as the public services deliver it: CR LF, LF and CR alone
/// each end a line.
struct SourceText {
  std::string name;  // as the user gave it, for messages
  std::string bytes;
  std::vector<SourceLine> lines;
  bool lastLineUnended = false;  // the bytes end inside the last line, without its line end
};

/// The file `name` read whole ("-": standard input, named "standard input"
/// in messages). Throws ToolError when it cannot be read, is larger than
/// SOURCE_LIMIT_BYTES, is empty, or holds a control byte other than tab, form
/// feed, CR or LF (a binary file), naming the line of that byte.
SourceText read_source(const std::string& name);
/// The same from bytes already read.
SourceText source_from_bytes(std::string name, std::string bytes);

/// Refuses a last row cut short: when `line` is the last line of `source`,
/// the bytes end inside it and it holds fewer than `width` characters (the
/// columns a whole row has), throws ToolError naming the line.
void refuse_cut_last_row(const SourceText& source, const SourceLine& line, std::size_t width);

/// The text without blanks (space, tab, CR, LF) at either end.
std::string_view trim(std::string_view text);
/// The words of a line: runs of bytes between blanks (space or tab).
std::vector<std::string_view> split_words(std::string_view text);
/// True when the text is a plain decimal number, nothing more: an optional
/// sign, digits with at most one point, at least one digit, no exponent and
/// no blanks.
bool is_decimal(std::string_view text);
/// True when the text is digits only, at least one.
bool is_digits(std::string_view text);
/// The value of a text that is_decimal accepts, read as OBSCONVT reads
/// numbers (the double nearest to the decimal value).
double decimal_value(std::string_view text);
/// The line shown in a message: in double quotes, cut to 60 characters.
std::string quoted_line(std::string_view text);
