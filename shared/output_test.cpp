// Tests of the text writer: statements, masks, the column tab and line fitting.
#include "output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "files.h"
#include "run_error.h"
#include "string_sink.h"

namespace {

// A file channel and a console channel over strings; the console gets LF as
// its line end so that a break shows as "\n" and a file line end as "\r\n".
class OutputTest : public testing::Test {
 protected:
  // The sinks are declared before the channels because members are built in this order and each
  // channel binds a reference to its sink.
  StringSink fileSink;
  StringSink consoleSink;
  OutputChannel file = OutputChannel::for_file(fileSink, "\r\n");
  OutputChannel console = OutputChannel::for_console(consoleSink, "\n");
};

// Ending a statement leaves the column alone: it stands at 2 after "A" and "B", and only END_LINE
// sets it back to 0.
TEST_F(OutputTest, ContinueKeepsTheLineOpenAcrossStatements) {
  file.write_text("A", Ending::CONTINUE);
  file.end_statement();
  file.write_text("B", Ending::CONTINUE);
  file.end_statement();
  EXPECT_EQ(2, file.column());
  file.write_text("C", Ending::END_LINE);
  EXPECT_EQ(0, file.column());
  file.write_text("D", Ending::END_LINE);
  EXPECT_EQ("ABC\r\nD\r\n", fileSink.text);
}

TEST_F(OutputTest, ItemsOfOneStatementFollowEachOther) {
  file.write_text("X=", Ending::CONTINUE);
  file.write_double(1.5, Ending::CONTINUE);
  file.write_int16(-3, Ending::CONTINUE);
  file.write_int32(70000, Ending::END_LINE);
  file.write_int16(-32768, Ending::CONTINUE);
  file.write_int16(32767, Ending::END_LINE);
  // A free-form number has a blank or "-" in front and a blank behind, hence two blanks between -3
  // and 70000 but one between 1.5 and -3.
  EXPECT_EQ("X= 1.5 -3  70000 \r\n-32768  32767 \r\n", fileSink.text);
}

// The literal in front of the first field waits for a number, so the "x" of an unused mask never
// appears.
TEST_F(OutputTest, ClosingAStatementWithoutItemsWritesNothing) {
  file.end_statement();
  file.set_mask("x##.#");
  file.end_statement();
  EXPECT_EQ("", fileSink.text);
  EXPECT_EQ(0, file.column());
}

TEST_F(OutputTest, TextIsWrittenByteForByte) {
  // The length is given because the text begins with a NUL, at which the constructor would
  // otherwise stop.
  const std::string bytes("\x00\x1A\xFF\t \"", 6);
  file.write_text(bytes, Ending::CONTINUE);
  // Empty text puts no bytes of its own but still ends the line.
  file.write_text("", Ending::END_LINE);
  EXPECT_EQ(bytes + "\r\n", fileSink.text);
}

TEST_F(OutputTest, MaskStartsAgainForMoreItemsThanFields) {
  file.set_mask("x##y");
  file.write_double(1, Ending::CONTINUE);
  file.write_int32(2, Ending::CONTINUE);
  file.write_int16(3, Ending::END_LINE);
  // With a single field the cursor returns to the start after each number, so "x" and "y" surround
  // all three.
  EXPECT_EQ("x 1yx 2yx 3y\r\n", fileSink.text);
}

TEST_F(OutputTest, LiteralAfterTheCursorIsNotWrittenAtTheEnd) {
  // After the third item the cursor waits at the second field, so "c" is
  // never written; the second statement begins at the mask's start again.
  file.set_mask("a#b#c");
  // The three items give "a1b", "2c" and "a3b"; the new mask then gives "a4b".
  file.write_double(1, Ending::CONTINUE);
  file.write_double(2, Ending::CONTINUE);
  file.write_double(3, Ending::CONTINUE);
  file.end_statement();
  file.set_mask("a#b#c");
  file.write_double(4, Ending::END_LINE);
  EXPECT_EQ("a1b2ca3ba4b\r\n", fileSink.text);
}

TEST_F(OutputTest, MaskLastsForOneStatementOnly) {
  file.set_mask("##;");
  file.write_double(5, Ending::CONTINUE);
  file.end_statement();
  file.write_double(5, Ending::CONTINUE);  // free form again
  file.end_statement();
  file.set_mask("##;");
  file.write_double(6, Ending::END_LINE);
  file.write_text("T", Ending::END_LINE);  // no mask after the line end
  // The pieces are " 5;" under the mask, " 5 " in free form and " 6;" under the second mask. The
  // last text would throw if the line end had not dropped that mask.
  EXPECT_EQ(" 5; 5  6;\r\nT\r\n", fileSink.text);
}

TEST_F(OutputTest, TextUnderAMaskIsATypeMismatch) {
  file.set_mask("###");
  EXPECT_EQ(13, thrown_error_number([&] { file.write_text("A", Ending::CONTINUE); }));
}

TEST_F(OutputTest, TabToInAFileLine) {
  struct Row {
    int column;  // before the tab
    int n;
    const char* expected;  // what the tab writes, with '.' for a blank
    int columnAfter;
  };
  // The target is column n - 1, counted from 0: from 35, tab 40 writes 4 blanks to reach 39.
  // Column 39 is already there, while 40 is past it and needs a new line with 39 blanks. Zero and
  // negative n act like 1, so from column 3 they only end the line.
  const Row rows[] = {
      {35, 40, "....", 39},
      {45, 40, "\r\n.......................................", 39},  // 39 blanks
      {39, 40, "", 39},
      {40, 40, "\r\n.......................................", 39},
      {0, 1, "", 0},
      {0, 0, "", 0},
      {0, -5, "", 0},
      {3, 0, "\r\n", 0},
      {3, 1, "\r\n", 0},
      {0, 300, "............................................", 44},  // 300 mod 255
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "column " << row.column << ", tab_to " << row.n);
    StringSink sink;
    OutputChannel channel = OutputChannel::for_file(sink, "\r\n");
    channel.write_text(std::string(row.column, 'x'), Ending::CONTINUE);
    channel.tab_to(row.n);
    std::string expected = std::string(row.column, 'x') + row.expected;
    // The text before the tab consists of "x" alone, so every point here stands for a blank.
    for (char& c : expected) {
      if (c == '.') c = ' ';
    }
    EXPECT_EQ(expected, sink.text);
    EXPECT_EQ(row.columnAfter, channel.column());
  }
}

// From column 10, tab 85 means column 4, which is already passed: the line ends first and 4 blanks
// follow. Tab 80 is not reduced and gives 79 blanks.
TEST_F(OutputTest, TabToOnTheConsoleTakesColumnsModuloEighty) {
  struct Row {
    int column;
    int n;
    int blanksBefore;  // blanks written when no line end is needed
    bool lineEnd;
    int blanksAfter;
  };
  // clang-format off
  const Row rows[] = {
      {0, 80, 79, false, 0},
      {0, 85, 4, false, 0},  // 85 mod 80 = 5: column 4
      {0, 160, 0, false, 0},
      {10, 85, 0, true, 4},
      {45, 40, 0, true, 39},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "column " << row.column << ", tab_to " << row.n);
    StringSink sink;
    OutputChannel channel = OutputChannel::for_console(sink, "\n");
    channel.write_text(std::string(row.column, 'x'), Ending::CONTINUE);
    channel.tab_to(row.n);
    std::string expected = std::string(row.column, 'x') + std::string(row.blanksBefore, ' ');
    // blanksAfter counts only in rows with a line end.
    if (row.lineEnd) {
      expected += '\n';
      expected.append(row.blanksAfter, ' ');
    }
    EXPECT_EQ(expected, sink.text);
  }
}

TEST_F(OutputTest, ConsoleBreaksTheLineBeforeAnItemThatDoesNotFit) {
  struct Row {
    const char* what;
    int column;
    // A plain function pointer is enough, as the lambdas in the table capture nothing.
    void (*write)(OutputChannel&);
    const char* item;
    bool breaks;
  };
  // The blanks around a number belong to its length: " 1.5 " takes 5 columns, so it breaks with 4
  // left and stays with 5. Empty text has length 0 and fits even at column 79.
  const Row rows[] = {
      {"10 characters in 5 left", 75,
       [](OutputChannel& c) { c.write_text("0123456789", Ending::CONTINUE); }, "0123456789", true},
      {"5 characters in 5 left", 75,
       [](OutputChannel& c) { c.write_text("01234", Ending::CONTINUE); }, "01234", false},
      {"a number and its blanks in 4 left", 76,
       [](OutputChannel& c) { c.write_double(1.5, Ending::CONTINUE); }, " 1.5 ", true},
      {"a number and its blanks in 5 left", 75,
       [](OutputChannel& c) { c.write_double(1.5, Ending::CONTINUE); }, " 1.5 ", false},
      {"an integer in 3 left", 77, [](OutputChannel& c) { c.write_int16(12, Ending::CONTINUE); },
       " 12 ", true},
      {"a 32-bit integer in 4 left", 76,
       [](OutputChannel& c) { c.write_int32(-123, Ending::CONTINUE); }, "-123 ", true},
      {"empty text at the last column", 79,
       [](OutputChannel& c) { c.write_text("", Ending::CONTINUE); }, "", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    StringSink sink;
    OutputChannel channel = OutputChannel::for_console(sink, "\n");
    channel.write_text(std::string(row.column, 'x'), Ending::CONTINUE);
    row.write(channel);
    const std::string item = row.item;
    EXPECT_EQ(std::string(row.column, 'x') + (row.breaks ? "\n" : "") + item, sink.text);
    // After a break only the item itself counts towards the column.
    EXPECT_EQ(
        row.breaks ? static_cast<int>(item.size()) : row.column + static_cast<int>(item.size()),
        channel.column());
  }
}

// The first long text starts at column 0 and is not preceded by a break. The second finds the
// cursor at column 10 with 70 columns left, so one line end comes before it, and it is then
// written whole.
TEST_F(OutputTest, ConsoleWritesAnItemLongerThanTheLineWhole) {
  const std::string longText(100, 'y');
  console.write_text(longText, Ending::END_LINE);
  console.write_text("0123456789", Ending::CONTINUE);
  console.write_text(longText, Ending::END_LINE);
  EXPECT_EQ(longText + "\n" + "0123456789" + "\n" + longText + "\n", consoleSink.text);
}

TEST_F(OutputTest, ConsoleDoesNotBreakBeforeAMaskedNumber) {
  // Only text items and free-form numbers are fitted to the line.
  console.write_text(std::string(75, 'x'), Ending::CONTINUE);
  // The field is 10 wide, so the line grows to 85 characters, past the console width of 80.
  console.set_mask("#######.##");
  console.write_double(1.5, Ending::END_LINE);
  EXPECT_EQ(std::string(75, 'x') + "      1.50\n", consoleSink.text);
}

// The line reaches 250 + 10 + 5 + 250 = 515 characters, well past FILE_WIDTH, which matters only
// to tab_to.
TEST_F(OutputTest, FileLinesAreNeverBroken) {
  const std::string longText(250, 'z');
  file.write_text(longText, Ending::CONTINUE);
  file.write_text("0123456789", Ending::CONTINUE);
  file.write_double(1.5, Ending::CONTINUE);
  file.write_text(longText, Ending::END_LINE);
  EXPECT_EQ(longText + "0123456789" + " 1.5 " + longText + "\r\n", fileSink.text);
}

TEST(OutputFile, LinesEndWithCarriageReturnAndLineFeed) {
  // The clock value sets the directory name apart from those of other runs.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("output_test_" + std::to_string(stamp));
  std::filesystem::create_directory(dir);
  const std::string name = (dir / "LINES.TXT").string();

  // Declared before the channels that use it, so that it is destroyed after them.
  const std::unique_ptr<FileSystem> system = make_file_system();
  Channels files(*system);
  OutputChannel& out = files.open_output(1, name);
  out.write_text("AB", Ending::END_LINE);
  out.set_mask("##.#");
  // 1.25 lies halfway between two results of one decimal and is rounded up to 1.3. The line end
  // drops the mask, so the -2 after it appears in free form, with a blank behind.
  out.write_double(1.25, Ending::END_LINE);
  out.write_double(-2, Ending::END_LINE);
  out.write_text("", Ending::END_LINE);
  // Closing comes before reading back, since a sink may keep bytes for a while before passing them
  // on.
  files.close_all();

  // Binary mode keeps CR LF as two bytes; in text mode Windows would turn it into LF and hide what
  // is tested.
  std::ifstream in(name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Closed before the directory is removed, because Windows does not delete a file that is still
  // open this way.
  in.close();
  EXPECT_EQ("AB\r\n 1.3\r\n-2 \r\n\r\n", bytes);
  std::filesystem::remove_all(dir);
}

}  // namespace
