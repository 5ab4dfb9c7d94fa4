// Tests of the MPC's observatory lists and of OBSCODES.DIS.
#include "observatory_codes.h"

#include <gtest/gtest.h>

#include "tool_error_for_tests.h"

namespace {

ObsCodesSource read(const std::string& name, const std::string& bytes) {
  return read_obscodes(source_from_bytes(name, bytes));
}

// The messages begin with the file name and line, so comparing the whole text also checks which
// line is blamed.
std::string error_of(const std::string& name, const std::string& bytes) {
  return tool_error_message([&] { read(name, bytes); });
}

// Lines of ObsCodes.html as published: fixed columns, no blank between
// numbers that fill their columns, none for a code without constants.
const std::string HTML_TOP = "<pre>\nCode  Long.   cos      sin    Name\n";
const std::string HTML_000 = "000   0.0000 0.62411 +0.77873 Greenwich\n";
// The numbers touch here: the cuts fall after "2.23100", "0.659891" and "+0.748875", and only the
// column positions tell them apart.
const std::string HTML_005 = "005   2.231000.659891+0.748875Meudon\n";
const std::string HTML_250 = "250                           Hubble Space Telescope\n";
const std::string HTML_X05 =
    "X05 289.250580.864981-0.500958Simonyi Survey Telescope, Rubin Observatory\n";

// Compares text, not values, so a lost trailing zero fails too. The trace names the code, as a
// failure would otherwise point only into this helper.
void expect_code(const ObservatoryCode& code, const char* name, const char* longitude,
                 const char* cos, const char* sin) {
  SCOPED_TRACE(name);
  EXPECT_EQ(name, code.code);
  EXPECT_EQ(longitude, code.longitude);
  EXPECT_EQ(cos, code.rhoCosPhi);
  EXPECT_EQ(sin, code.rhoSinPhi);
}

// The line "after" is too short for a row, so reading on past "</pre>" would throw.
TEST(ObservatoryCodes, HtmlColumns) {
  const ObsCodesSource source = read(
      "ObsCodes.html", HTML_TOP + HTML_000 + HTML_005 + HTML_250 + HTML_X05 + "</pre>\nafter\n");
  EXPECT_EQ(ObsCodesFormat::MPC_HTML, source.format);
  // Stops the test here when the count is wrong, since the lines below index the vector.
  ASSERT_EQ(4u, source.codes.size());
  expect_code(source.codes[0], "000", "0.0000", "0.62411", "0.77873");
  expect_code(source.codes[1], "005", "2.23100", "0.659891", "0.748875");
  expect_code(source.codes[2], "250", "", "", "");
  expect_code(source.codes[3], "X05", "289.25058", "0.864981", "-0.500958");
  EXPECT_EQ(3, source.codes[0].line);
}

TEST(ObservatoryCodes, JsonStringsAndNulls) {
  const ObsCodesSource source = read("codes.json", R"({
  "250": {"longitude": null, "rhocosphi": null, "rhosinphi": null, "name": "Hubble"},
  "000": {"longitude": "0.0000", "rhocosphi": "0.62411", "rhosinphi": "0.77873"},
  "X05": {"longitude": "289.25058", "rhocosphi": "0.864981", "rhosinphi": "-0.500958"}
})");
  EXPECT_EQ(ObsCodesFormat::MPC_JSON, source.format);
  ASSERT_EQ(3u, source.codes.size());
  // "000" comes first although the source begins with "250": nlohmann's json keeps the members of
  // an object sorted by key.
  expect_code(source.codes[0], "000", "0.0000", "0.62411", "0.77873");
  expect_code(source.codes[1], "250", "", "", "");
  expect_code(source.codes[2], "X05", "289.25058", "0.864981", "-0.500958");
}

TEST(ObservatoryCodes, BrokenHtml) {
  struct Row {
    std::string bytes;
    const char* message;
  };
  // The cut X05 row has 26 characters and fails on length. The 005 row without its cosine has two
  // constants of three. "0 0" has a blank fourth column, so it passes html_row and is refused by
  // check_codes, whereas "0000" already fails in html_row.
  const Row rows[] = {
      {"<html>\n" + HTML_000,
       "O.html:1: not an MPC ObsCodes.html or JSON file: no title line "
       "\"Code  Long.   cos      sin    Name\""},
      {HTML_TOP + "</pre>\n", "O.html:1: no observatory codes in the file"},
      {HTML_TOP + HTML_000 + "X05 289.250580.864981-0.50",
       "O.html:4: the row ends before the observatory's name (truncated file?): \"X05 "
       "289.250580.864981-0.50\""},
      {HTML_TOP + "005   2.23x000.659891+0.748875Meudon\n",
       "O.html:3: the constants of 005 are not three numbers (or none)"},
      {HTML_TOP + "005   2.23100         +0.748875Meudon\n",
       "O.html:3: the constants of 005 are not three numbers (or none)"},
      {HTML_TOP + HTML_000 + HTML_005 + HTML_000, "O.html:5: the code 000 again (first on line 3)"},
      {HTML_TOP + "0 0   0.0000 0.62411 +0.77873 Greenwich\n",
       "O.html:3: the code \"0 0\" is not 3 characters without blanks"},
      {HTML_TOP + "0000  0.0000 0.62411 +0.77873 Greenwich\n",
       "O.html:3: not an ObsCodes.html row: "
       "\"0000  0.0000 0.62411 +0.77873 Greenwich\""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.message, error_of("O.html", row.bytes));
  }
}

TEST(ObservatoryCodes, BrokenJson) {
  struct Row {
    std::string bytes;
    const char* message;
  };
  const Row rows[] = {
      {"{}", "O.json:1: no observatory codes in the file"},
      {"[]", "O.json:1: not the MPC's observatory-code JSON: it must be an object of codes"},
      {"{\n  \"000\": {\"longitude\": \"0.0000\",\n",
       "O.json:2: the JSON ends too early (truncated file?)"},
      {"{\n\n  \"000\": [1]\n}", "O.json:3: the code 000 is not an object"},
      {"{\n  \"001\": {},\n  \"000\": {\"longitude\": \"0.0000\", \"rhocosphi\": \"0.62411\"}\n}",
       "O.json:3: the code 000 has no \"rhosinphi\" string or null"},
      {"{\n  \"000\": {\"longitude\": 0.0, \"rhocosphi\": \"0.62411\", \"rhosinphi\": "
       "\"0.77873\"}\n}",
       "O.json:2: the code 000 has no \"longitude\" string or null"},
      {"{\n  \"000\": {\"longitude\": \"0.0000\", \"rhocosphi\": \"0.62411\", \"rhosinphi\": "
       "\"x\"}\n}",
       "O.json:2: the constants of 000 are not three numbers (or none)"},
      {"{\n  \"0000\": {\"longitude\": null, \"rhocosphi\": null, \"rhosinphi\": null}\n}",
       "O.json:2: the code \"0000\" is not 3 characters without blanks"},
      {"{\n  \"000\": {\"longitude\": 1E400}\n}", "O.json:2: a number too large for a double: 1E400"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(row.message, error_of("O.json", row.bytes));
  }
  // Compares only the start, position 0, because the rest of the message is nlohmann's own
  // wording.
  const std::string syntax = error_of("O.json", "{\n  \"000\" {}\n}");
  EXPECT_EQ(0u, syntax.find("O.json:2: not valid JSON (syntax error ")) << syntax;
}

TEST(ObservatoryCodes, TableInCodeOrderWithTheSampleColumns) {
  // The codes are out of order on purpose. C51 must get the zero constants, and the long numbers
  // of W99 must come out whole, pushing the columns to the right.
  const std::vector<ObservatoryCode> codes = {
      {"X05", "289.25058", "0.864981", "-0.500958", 1},
      {"002", "0.62", "0.622", "0.781", 2},
      {"C51", "", "", "", 3},
      {"000", "0.0000", "0.62411", "0.77873", 4},
      {"W99", "12345.6789012", "0.1234567890", "0.12345678901", 5},  // wider than the columns
  };
  EXPECT_EQ(
      "000,   0.62411,    0.77873,     0.0000\r\n"
      "002,     0.622,      0.781,       0.62\r\n"
      "C51,  0.000000,   0.000000,    0.00000\r\n"
      "W99,0.1234567890,0.12345678901,12345.6789012\r\n"
      "X05,  0.864981,  -0.500958,  289.25058\r\n",
      obscodes_table(codes));
}

}  // namespace
