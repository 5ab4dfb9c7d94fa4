// Reading ObsCodes.html, the checks both sources share, and OBSCODES.DIS.
#include "observatory_codes.h"

#include <algorithm>
#include <map>

#include "table_text.h"
#include "text.h"
#include "tool_error.h"

namespace {

// Turns the MPC's observatory list into checked code records and formats such records as
// OBSCODES.DIS. read_obscodes picks the HTML or JSON reader from the first byte that is not blank,
// then runs check_codes over the result of either. That check also edits the records, dropping a
// leading "+", so it has to run before obscodes_table, which checks nothing itself. The numbers
// stay text throughout, so the table shows the digits of the source.
constexpr std::size_t CODE_LENGTH = 3;
constexpr std::string_view TITLE_START = "Code";
constexpr std::string_view TITLE_MARK = "Long.";
constexpr std::string_view END_MARK = "</pre>";
constexpr int NAME_COLUMN = 31;
// The widths of the number columns in OBSCODES.DIS, and what a code without
// constants gets (the form in which the MPC writes the geocentre's).
constexpr std::size_t COS_WIDTH = 10, SIN_WIDTH = 11, LONGITUDE_WIDTH = 11;
constexpr std::string_view NO_RHO = "0.000000";
constexpr std::string_view NO_LONGITUDE = "0.00000";

bool is_title(std::string_view line) {
  const std::string_view text = trim(line);
  return text.substr(0, TITLE_START.size()) == TITLE_START &&
         text.find(TITLE_MARK) != std::string_view::npos;
}

// Cuts by column, not at blanks, because numbers that fill their columns touch:
// "2.231000.659891+0.748875" is three of them.
ObservatoryCode html_row(const SourceText& source, const SourceLine& line) {
  const std::string_view text = line.text;
  // The name column counts from 1, so a row must reach the first character of the name. The test
  // also ensures that text[3] exists.
  if (text.size() < NAME_COLUMN) {
    throw source_error(
        source.name, line.number,
        "the row ends before the observatory's name (truncated file?): " + quoted_line(text));
  }
  // The fourth column parts code and longitude; a character there, as in "0000  0.0000", means the
  // columns do not fit.
  if (text[3] != ' ')
    throw source_error(source.name, line.number, "not an ObsCodes.html row: " + quoted_line(text));
  ObservatoryCode code;
  code.code = std::string(text.substr(0, CODE_LENGTH));
  code.longitude = std::string(trim(substring(text, 5, 9)));
  code.rhoCosPhi = std::string(trim(substring(text, 14, 8)));
  code.rhoSinPhi = std::string(trim(substring(text, 22, 9)));
  code.line = line.number;
  return code;
}

// A constant as OBSCODES.DIS holds it: the MPC's text without a "+".
bool clean_number(std::string& text) {
  // Changes the caller's text: "+0.77873" becomes "0.77873", while a "-" stays. An empty text
  // passes here, since check_codes counts the missing constants.
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  return text.empty() || is_decimal(text);
}

int line_of(const SourceText& source, const ObservatoryCode& code) {
  return code.line ? code.line : json_line_of_code(source, code.code);
}

void check_codes(const SourceText& source, std::vector<ObservatoryCode>& codes) {
  if (codes.empty()) throw source_error(source.name, 1, "no observatory codes in the file");
  std::map<std::string, int> firstLine;
  for (ObservatoryCode& code : codes) {
    if (code.code.size() != CODE_LENGTH || code.code.find_first_of(" \t,\"") != std::string::npos) {
      throw source_error(
          source.name, line_of(source, code),
          "the code " + quoted_line(code.code) + " is not 3 characters without blanks");
    }
    // emplace leaves an existing entry alone, so for a repeated code at->second is still the line
    // of its first row.
    const auto [at, isNew] = firstLine.emplace(code.code, code.line);
    if (!isNew) {
      throw source_error(
          source.name, line_of(source, code),
          "the code " + code.code + " again (first on line " + std::to_string(at->second) + ")");
    }
    const bool numbers = clean_number(code.longitude) && clean_number(code.rhoCosPhi) &&
                         clean_number(code.rhoSinPhi);
    // Counts the constants that are there: 0 suits a space telescope, 3 a fixed site, and 1 or 2
    // means that one was lost.
    const int present = !code.longitude.empty() + !code.rhoCosPhi.empty() + !code.rhoSinPhi.empty();
    if (!numbers || (present != 0 && present != 3)) {
      throw source_error(source.name, line_of(source, code),
                         "the constants of " + code.code + " are not three numbers (or none)");
    }
  }
}

std::string right_aligned(std::string_view text, std::size_t width) {
  // A text wider than its column gets no padding and is not cut. Without the comparison the
  // unsigned subtraction would wrap round to a huge width.
  std::string aligned(text.size() < width ? width - text.size() : 0, ' ');
  aligned += text;
  return aligned;
}

}  // namespace

ObsCodesSource read_obscodes_html(const SourceText& source) {
  ObsCodesSource result;
  result.format = ObsCodesFormat::MPC_HTML;
  std::size_t i = 0;
  while (i < source.lines.size() && !is_title(source.lines[i].text)) ++i;
  if (i == source.lines.size()) {
    throw source_error(
        source.name, 1,
        "not an MPC ObsCodes.html or JSON file: no title line \"Code  Long.   cos      "
        "sin    Name\"");
  }
  // Starts after the title line and ends at "</pre>" or, without one, at the last line.
  for (++i; i < source.lines.size(); ++i) {
    const SourceLine& line = source.lines[i];
    if (trim(line.text).substr(0, END_MARK.size()) == END_MARK) break;
    if (trim(line.text).empty()) continue;
    result.codes.push_back(html_row(source, line));
  }
  return result;
}

ObsCodesSource read_obscodes(const SourceText& source) {
  // A file of blanks only gives npos and goes to the HTML reader, which reports the missing title.
  const std::size_t first = source.bytes.find_first_not_of(" \t\r\n\f");
  const bool json =
      first != std::string::npos && (source.bytes[first] == '{' || source.bytes[first] == '[');
  ObsCodesSource result = json ? read_obscodes_json(source) : read_obscodes_html(source);
  check_codes(source, result.codes);
  return result;
}

std::string obscodes_table(std::vector<ObservatoryCode> codes) {
  // Sorts the function's own copy. In byte order digits come before capitals: "002", "C51", "X05".
  std::stable_sort(
      codes.begin(), codes.end(),
      [](const ObservatoryCode& a, const ObservatoryCode& b) { return a.code < b.code; });
  std::string table;
  for (const ObservatoryCode& code : codes) {
    // The longitude alone decides for all three constants, which relies on the rule of
    // check_codes: three or none.
    const bool none = code.longitude.empty();
    table += code.code;
    table += ',';
    table += right_aligned(none ? NO_RHO : code.rhoCosPhi, COS_WIDTH);
    table += ',';
    table += right_aligned(none ? NO_RHO : code.rhoSinPhi, SIN_WIDTH);
    table += ',';
    table += right_aligned(none ? NO_LONGITUDE : code.longitude, LONGITUDE_WIDTH);
    table += TABLE_LINE_END;
  }
  return table;
}
