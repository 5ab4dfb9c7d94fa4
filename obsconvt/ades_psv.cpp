// Reading ADES files in their pipe-separated form (PSV).
#include "ades_psv.h"

#include <string>
#include <vector>

#include "ades_records.h"
#include "run_error.h"
#include "text.h"

namespace {

constexpr char SEPARATOR = '|';

// Empty fields are kept so that positions stay in step with the names: "a||b" gives three fields,
// "a|" two, and an empty line one. The views point into the caller's line and are good only until
// it changes.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t end = line.find(SEPARATOR, at);
    fields.push_back(line.substr(at, end == std::string_view::npos ? end : end - at));
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return fields;
}

constexpr std::string_view FIELD_BLANKS = " \t";

bool is_name(std::string_view text) {
  if (text.empty() || text[0] < 'a' || text[0] > 'z') return false;
  for (const char c : text) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letterOrDigit) return false;
  }
  return true;
}

// One field that is not a name makes the whole line data: "obsTime|ra" is a keyword line,
// "obsTime|12.5" is a record, and so is a line with an empty field.
bool is_keyword_line(const std::vector<std::string_view>& fields) {
  for (const std::string_view field : fields) {
    if (!is_name(trimmed(field, FIELD_BLANKS))) return false;
  }
  return true;
}

}  // namespace

void read_ades_psv(InputFile& input, std::string_view inputName, ForeignFile& file) {
  std::vector<std::string> names;
  AdesKind kind = AdesKind::OTHER;
  bool named = false;
  std::string line;
  long long number = 0;
  while (!input.at_end()) {
    input.read_line(line);
    ++number;
    const std::string_view text = trimmed(line, FIELD_BLANKS);
    if (text.empty() || text[0] == '#' || text[0] == '!') continue;
    const std::vector<std::string_view> fields = split(line);
    if (is_keyword_line(fields)) {
      names.clear();
      for (const std::string_view field : fields) names.emplace_back(trimmed(field, FIELD_BLANKS));
      kind = psv_table_kind(names);
      named = true;
      continue;
    }
    // Tested before the record is built, so a cut line adds no observation. With 5 names, an
    // unended last line of 4 fields throws; the same line with its line end is kept, its fifth
    // field absent.
    if (!input.line_ended() && named && fields.size() < names.size()) {
      throw RunError(INPUT_PAST_END, quoted(inputName) + " is cut short: line " +
                                         std::to_string(number) + " ends in field " +
                                         std::to_string(fields.size()) + " of " +
                                         std::to_string(names.size()));
    }
    if (!named) {
      ++file.troubles.unreadRecords;
      continue;
    }
    AdesRecord record;
    record.kind = kind;
    // Stops at the shorter list: fields beyond the last name are dropped.
    for (std::size_t i = 0; i < fields.size() && i < names.size(); ++i) {
      record.add(names[i], fields[i]);
    }
    add_ades_record(record, file);
  }
}
