// Telling the kinds of observation and ephemeris file apart.
#include "file_kind.h"

#include <cstdio>
#include <string>

#include "run_error.h"
#include "text.h"

namespace {

// An export's header ends within this many lines; an MPC file shows its
// 80-column lines within them too.
constexpr int HEAD_LINES = 7;
constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view END_OF_HEADER = "END_OF_HEADER";
constexpr std::string_view ADES_VERSION = "# version";
constexpr std::string_view START_OF_EPHEMERIS = "$$SOE";
constexpr std::size_t MPC_LINE_LENGTH = 80;

bool begins_with(std::string_view line, std::string_view start) {
  return equal(left(line, static_cast<int>(start.size())), start);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An MPC 80-column observation: "YYYY MM DD." in columns 16 to 26.
bool is_mpc_line(std::string_view line) {
  if (line.size() != MPC_LINE_LENGTH) return false;
  const std::string_view date = substring(line, 16, 11);
  for (const std::size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!is_digit(date[at])) return false;
  }
  return date[4] == ' ' && date[7] == ' ' && date[10] == '.';
}

// The kind a first line alone shows, or OTHER.
FileKind kind_of_first_line(std::string_view line) {
  if (begins_with(line, BYTE_ORDER_MARK)) line.remove_prefix(BYTE_ORDER_MARK.size());
  if (begins_with(line, ADES_VERSION)) return FileKind::ADES;
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return FileKind::OTHER;
  switch (line[first]) {
    case '<':
      return FileKind::ADES;  // ADES in XML
    case '{':
    case '[':
      return FileKind::JSON;
    default:
      return FileKind::OTHER;
  }
}

}  // namespace

FileKind file_kind(InputFile& file) {
  std::string line;
  for (long long number = 1; !file.at_end(); ++number) {
    file.read_line(line);
    if (number == 1) {
      const FileKind kind = kind_of_first_line(line);
      if (kind != FileKind::OTHER) return kind;
    }
    if (begins_with(line, START_OF_EPHEMERIS)) return FileKind::HORIZONS_TABLE;
    if (number <= HEAD_LINES) {
      if (begins_with(line, END_OF_HEADER)) return FileKind::OBSERVATION_EXPORT;
      if (is_mpc_line(line)) return FileKind::MPC_80_COLUMN;
    }
    // A table's $$SOE line comes before its data; past the first lines, a
    // line that begins with a digit is data already (a TrackStar epoch, for
    // one), and the search ends.
    if (number >= HEAD_LINES && !line.empty() && is_digit(line[0])) break;
  }
  return FileKind::OTHER;
}

std::string_view kind_description(FileKind kind) {
  switch (kind) {
    case FileKind::OBSERVATION_EXPORT:
      return "an observation export";
    case FileKind::ADES:
      return "an ADES file";
    case FileKind::JSON:
      return "a JSON file";
    case FileKind::HORIZONS_TABLE:
      return "a JPL Horizons table";
    case FileKind::MPC_80_COLUMN:
      return "an MPC 80-column file";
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
