// Telling the kinds of observation and ephemeris file apart.
#include "file_kind.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "constants.h"
#include "run_error.h"
#include "text.h"

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr char END_OF_TEXT = 0x1A;  // nothing after it is ever read
// An export's END_OF_HEADER line stands among its first lines; an MPC file
// shows its observation lines among the first after its header.
constexpr int HEAD_LINES = 7;
constexpr std::string_view END_OF_HEADER = "END_OF_HEADER";
constexpr std::string_view ADES_VERSION = "version";
constexpr std::string_view START_OF_EPHEMERIS = "$$SOE";
constexpr std::size_t MPC_LINE_LENGTH = 80;
// The keywords that begin the header lines of an MPC submission.
constexpr std::string_view MPC_HEADER_KEYWORDS[] = {"COD", "CON", "OBS", "MEA", "TEL", "NET",
                                                    "BND", "COM", "NUM", "ACK", "AC2"};
// A head is binary when more than one of this many bytes is a control byte.
constexpr std::size_t CONTROL_SHARE = 10;
constexpr int TRACKSTAR_NUMBERS = 6;  // x, y, z, vx, vy, vz
constexpr std::string_view BLANKS = " \t";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_lower(c) || (c >= 'A' && c <= 'Z'); }

std::string_view without_leading_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(BLANKS);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

bool is_blank(std::string_view line) { return without_leading_blanks(line).empty(); }

// Bytes that no text holds: NUL and the control bytes other than tab, the
// line ends and form feed.
bool is_binary(std::string_view head) {
  std::size_t control = 0;
  for (const char c : head) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f') || byte == 0x7F) {
      ++control;
    }
  }
  return control * CONTROL_SHARE > head.size();
}

// The lines of the head as InputFile reads them (0x00 bytes dropped); the
// last one may be cut where the head ends.
std::vector<std::string> lines_of(std::string_view head) {
  InputFile file{std::string(head)};
  std::vector<std::string> lines;
  while (!file.at_end()) lines.emplace_back(file.read_line_view());
  return lines;
}

// "# version=2017", "#version=2022", " # version = 2017".
bool is_ades_version_line(std::string_view line) {
  line = without_leading_blanks(line);
  return line.starts_with("#") && without_leading_blanks(line.substr(1)).starts_with(ADES_VERSION);
}

// "permID |provID |obsTime": names of letters and digits that begin with a
// lower-case letter, joined by "|" (a last "|" may end the line).
bool is_psv_keyword_line(std::string_view line) {
  int names = 0;
  for (std::string_view rest = line;;) {
    const std::size_t bar = rest.find('|');
    const std::string_view name = trimmed(rest.substr(0, bar), BLANKS);
    if (name.empty()) {
      if (bar == std::string_view::npos && names > 0) break;  // after a last "|"
      return false;
    }
    if (!is_lower(name[0])) return false;
    for (const char c : name) {
      if (!is_letter(c) && !is_digit(c)) return false;
    }
    ++names;
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return names >= 2;
}

// An MPC 80-column observation: "YYYY MM DD." in columns 16 to 26.
bool is_mpc_line(std::string_view line) {
  if (line.size() != MPC_LINE_LENGTH) return false;
  const std::string_view date = substring(line, 16, 11);
  for (const std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!is_digit(date[at])) return false;
  }
  return date[4] == ' ' && date[7] == ' ' && date[10] == '.';
}

// "COD 802", "OBS J. Smith", "ACK Batch 12".
bool is_mpc_header_line(std::string_view line) {
  for (const std::string_view keyword : MPC_HEADER_KEYWORDS) {
    if (line.starts_with(keyword) && (line.size() == keyword.size() || line[3] == ' ')) {
      return true;
    }
  }
  return false;
}

bool all_digits(std::string_view text, std::size_t fewest, std::size_t most) {
  if (text.size() < fewest || text.size() > most) return false;
  for (const char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// A number as the numeric-value rule reads it whole: "-124416.39", ".5",
// "1.2345E-12", "1.5D+03".
bool is_number(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  std::size_t digits = 0;
  for (; at < text.size() && is_digit(text[at]); ++at) ++digits;
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && is_digit(text[at]); ++at) ++digits;
  }
  if (digits == 0) return false;
  if (at < text.size() &&
      (text[at] == 'E' || text[at] == 'e' || text[at] == 'D' || text[at] == 'd')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentStart = at;
    while (at < text.size() && is_digit(text[at])) ++at;
    if (at == exponentStart) return false;
  }
  return at == text.size();
}

bool is_month_name(std::string_view text) {
  for (const std::string_view name : MONTH_NAMES) {
    if (upper(text) == upper(name)) return true;
  }
  return false;
}

// "19:30:00", also with a fraction of the second.
bool is_time_of_day(std::string_view text) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || !all_digits(text.substr(0, colon), 1, 2)) return false;
  const std::string_view rest = text.substr(colon + 1);
  if (rest.size() < 5 || rest[2] != ':' || !all_digits(rest.substr(0, 2), 2, 2)) return false;
  const std::string_view second = rest.substr(3);
  return all_digits(second.substr(0, 2), 2, 2) &&
         (second.size() == 2 ||
          (second[2] == '.' && all_digits(second.substr(3), 0, second.size())));
}

// "2013 Feb 14  19:30:00  174273.14 -124416.39 -656492.57  -2.346415 ...".
bool is_trackstar_record(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::string_view rest = line;;) {
    rest = without_leading_blanks(rest);
    if (rest.empty() || words.size() == 4 + TRACKSTAR_NUMBERS) break;
    const std::size_t end = std::min(rest.find_first_of(BLANKS), rest.size());
    words.push_back(rest.substr(0, end));
    rest.remove_prefix(end);
  }
  if (words.size() < 4 + TRACKSTAR_NUMBERS) return false;
  if (!all_digits(words[0], 1, 4) || !is_month_name(words[1]) || !all_digits(words[2], 1, 2) ||
      !is_time_of_day(words[3])) {
    return false;
  }
  for (std::size_t i = 4; i < words.size(); ++i) {
    if (!is_number(words[i])) return false;
  }
  return true;
}

// The kind the lines show, the first line that is not blank being `first`.
FileKind kind_of_lines(const std::vector<std::string>& lines, std::size_t first) {
  const std::string_view opening = without_leading_blanks(lines[first]);
  if (opening.starts_with("<") || is_ades_version_line(opening)) return FileKind::ADES;
  if (opening.starts_with("{") || opening.starts_with("[")) return FileKind::JSON;

  for (const std::string& line : lines) {
    if (without_leading_blanks(line).starts_with(START_OF_EPHEMERIS)) {
      return FileKind::HORIZONS_TABLE;
    }
  }
  for (std::size_t i = 0; i < lines.size() && i < HEAD_LINES; ++i) {
    if (lines[i].starts_with(END_OF_HEADER)) return FileKind::OBSERVATION_EXPORT;
  }

  std::size_t line = first;
  while (line < lines.size() &&
         (is_blank(lines[line]) || without_leading_blanks(lines[line]).starts_with("#") ||
          without_leading_blanks(lines[line]).starts_with("!"))) {
    ++line;
  }
  if (line < lines.size() && is_psv_keyword_line(lines[line])) return FileKind::ADES;

  line = first;
  while (line < lines.size() && (is_blank(lines[line]) || is_mpc_header_line(lines[line]))) {
    ++line;
  }
  for (const std::size_t end = std::min(lines.size(), line + HEAD_LINES); line < end; ++line) {
    if (is_mpc_line(lines[line])) return FileKind::MPC_80_COLUMN;
  }

  return is_trackstar_record(lines[first]) ? FileKind::TRACKSTAR : FileKind::OTHER;
}

}  // namespace

FileKind file_kind(std::string_view head) {
  head = head.substr(0, head.find(END_OF_TEXT));
  if (head.empty()) return FileKind::EMPTY;
  if (is_binary(head)) return FileKind::BINARY;
  if (head.starts_with(BYTE_ORDER_MARK)) head.remove_prefix(BYTE_ORDER_MARK.size());
  const std::vector<std::string> lines = lines_of(head);
  for (std::size_t first = 0; first < lines.size(); ++first) {
    if (!is_blank(lines[first])) return kind_of_lines(lines, first);
  }
  return FileKind::OTHER;
}

FileKind file_kind(InputFile& file) { return file_kind(file.look_ahead(KIND_HEAD_BYTES)); }

std::string_view kind_description(FileKind kind) {
  switch (kind) {
    case FileKind::EMPTY:
      return "an empty file";
    case FileKind::OBSERVATION_EXPORT:
      return "an observation export";
    case FileKind::TRACKSTAR:
      return "a TrackStar file";
    case FileKind::ADES:
      return "an ADES file";
    case FileKind::JSON:
      return "a JSON file";
    case FileKind::HORIZONS_TABLE:
      return "a JPL Horizons table";
    case FileKind::MPC_80_COLUMN:
      return "an MPC 80-column file";
    case FileKind::BINARY:
      return "a binary file";
    case FileKind::OTHER:
      break;
  }
  return "a file of another kind";
}

void refuse_file(std::string_view program, std::string_view name, FileKind kind,
                 std::string_view expected) {
  std::string message(program);
  message += ": '";
  message += name;
  message += "' is ";
  message += kind_description(kind);
  message += ", not ";
  message += expected;
  message += '\n';
  std::fputs(message.c_str(), stderr);
  std::fflush(stderr);
  throw RunError(BAD_FILE_MODE);
}

FileKind accept_kind(std::string_view program, InputFile& file, std::string_view name,
                     std::span<const FileKind> accepted, FileKind expected) {
  const FileKind kind = file_kind(file);
  if (std::find(accepted.begin(), accepted.end(), kind) == accepted.end()) {
    refuse_file(program, name, kind, kind_description(expected));
  }
  return kind;
}
