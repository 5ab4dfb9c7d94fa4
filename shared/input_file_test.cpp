// Tests of InputFile: whole lines, separated fields and the end test.
#include "input_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "run_error.h"
#include "text.h"

// The bytes that the memchr searches of this program have looked at so far.
// The link maps every memchr call of the program to __wrap_memchr
// (--wrap=memchr, set in CMakeLists.txt), and the line reader looks for the
// bytes that end a line with memchr, so that a test sees how often the
// reader looks at each byte.
namespace {
std::atomic<std::size_t> memchrBytes{0};
}  // namespace

extern "C" void* __real_memchr(const void* bytes, int wanted, std::size_t size);
extern "C" void* __wrap_memchr(const void* bytes, int wanted, std::size_t size) {
  void* found = __real_memchr(bytes, wanted, size);
  memchrBytes += found ? static_cast<std::size_t>(static_cast<const char*>(found) -
                                                  static_cast<const char*>(bytes)) + 1
                       : size;
  return found;
}

namespace {

// The byte that ends a text file wherever it stands (Ctrl-Z).
const std::string CTRL_Z = "\x1A";

// Every line of `file` until the end test is true.
std::vector<std::string> all_lines(InputFile& file) {
  std::vector<std::string> lines;
  std::string line;
  while (!file.at_end()) {
    file.read_line(line);
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> lines_of(const std::string& content) {
  InputFile file(content);
  return all_lines(file);
}

using Lines = std::vector<std::string>;

// The lines of `file` each followed by CR LF, read as the .POS copy reads
// them: as many lines at once as stand whole in the buffer with CR LF, any
// other line alone.
std::string crlf_text(InputFile& file) {
  std::string text;
  while (!file.at_end()) {
    const std::string_view lines = file.read_crlf_lines();
    if (lines.empty()) {
      text += file.read_line_view();
      text += "\r\n";
    } else {
      text += lines;
    }
  }
  return text;
}

std::string with_crlf(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

struct LineEndRow {
  const char* what;
  std::string content;
  Lines expected;
};

const std::vector<LineEndRow>& line_end_rows() {
  static const std::vector<LineEndRow> ROWS = {
      {"CR LF", "AB\r\nCD\r\n", {"AB", "CD"}},
      {"lone CR", "AB\rCD\r", {"AB", "CD"}},
      {"lone LF", "AB\nCD\r\n", {"AB", "CD"}},
      {"LF only", "AB\nCD\n", {"AB", "CD"}},
      {"LF after CR LF is an empty line", "A\r\n\nB\r\n", {"A", "", "B"}},
      {"LF CR is two line ends", "A\n\rB", {"A", "", "B"}},
      {"empty LF lines", "\n\nX", {"", "", "X"}},
      {"empty lines", "\r\n\r\r\n", {"", "", ""}},
      {"last line without line end", "X\r\nLAST", {"X", "LAST"}},
      {"blanks stay", "  A B  \r\n", {"  A B  "}},
      {"bytes 0x00 are dropped", std::string("A\0B\0\r\n\0\r\n", 9), {"AB", ""}},
      {"0x1A ends the file", "AB\r\nC" + CTRL_Z + "D\r\nE\r\n", {"AB", "C"}},
      {"0x1A right after a line end", "AB\r\n" + CTRL_Z + "CD\r\n", {"AB"}},
      {"0x1A between CR and LF", "AB\r" + CTRL_Z + "\n", {"AB"}},
      {"0x1A right after an LF", "AB\n" + CTRL_Z + "CD\n", {"AB"}},
      {"0x1A first", CTRL_Z + "AB\r\n", {}},
      {"empty file", "", {}},
      {"other control bytes stay", "\t\x1B\x7F\xFF\r\n", {"\t\x1B\x7F\xFF"}},
  };
  return ROWS;
}

TEST(ReadLine, LineEnds) {
  for (const LineEndRow& row : line_end_rows()) {
    SCOPED_TRACE(row.what);
    EXPECT_EQ(row.expected, lines_of(row.content));
  }
}

// Lines taken many at once as they stand are the lines read one by one,
// each with CR LF after it, whatever ends them.
TEST(ReadCrlfLines, GiveTheLinesReadOneByOneEachWithCrLf) {
  for (const LineEndRow& row : line_end_rows()) {
    SCOPED_TRACE(row.what);
    InputFile file(row.content);
    EXPECT_EQ(with_crlf(row.expected), crlf_text(file));
  }
  InputFile file(std::string("A\r\nB\r\nC\nD\r\n"));
  EXPECT_EQ("A\r\nB\r\n", file.read_crlf_lines());
  EXPECT_EQ("", file.read_crlf_lines());  // C ends in a lone LF
  EXPECT_EQ("C", file.read_line_view());
  EXPECT_EQ("D\r\n", file.read_crlf_lines());
  EXPECT_EQ("", file.read_crlf_lines());
}

// Every byte that can end a run of ordinary bytes (a line end, 0x00, 0x1A)
// must not make the reader look at the rest of the buffer again: the bytes
// examined stay a small multiple of the bytes read, whatever they are.
TEST(ReadLine, ExaminesEachByteAFewTimesWhateverTheBytes) {
  constexpr std::size_t SIZE = 20000;
  struct Row {
    const char* what;
    std::string content;
  };
  const Row rows[] = {
      {"0x00 bytes", std::string(SIZE, '\0') + "\r\n"},
      {"empty CR LF lines",
       [] {
         std::string text;
         for (std::size_t i = 0; i < SIZE / 2; ++i) text += "\r\n";
         return text;
       }()},
      {"lone CRs", std::string(SIZE, '\r')},
      {"lone LFs", std::string(SIZE, '\n')},
      {"LF CR pairs",
       [] {
         std::string text;
         for (std::size_t i = 0; i < SIZE / 2; ++i) text += "\n\r";
         return text;
       }()},
      {"ordinary text", std::string(SIZE, 'x') + "\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InputFile file(row.content);
    const std::size_t beforeLines = memchrBytes;
    all_lines(file);
    EXPECT_LE(memchrBytes - beforeLines, 4 * row.content.size() + 16);
    InputFile inPieces(row.content);
    const std::size_t beforePieces = memchrBytes;
    crlf_text(inPieces);
    EXPECT_LE(memchrBytes - beforePieces, 4 * row.content.size() + 16);
  }
}

TEST(ReadLine, ReadingAtTheEndIsInputPastEndOfFile) {
  const std::string contents[] = {"", "A\r\n", "A", "A" + CTRL_Z + "B", CTRL_Z};
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    InputFile file(content);
    all_lines(file);
    std::string line;
    EXPECT_EQ(62, thrown_error_number([&] { file.read_line(line); }));
    EXPECT_TRUE(file.at_end());
  }
}

// A file that was cut short shows in its last line, which ends at the end of
// the file, not with a line end.
TEST(ReadLine, TellsWhetherTheLineEndedWithALineEnd) {
  struct Row {
    const char* what;
    std::string content;
    std::vector<bool> ended;  // line_ended() after each line
  };
  const Row rows[] = {
      {"CR LF", "AB\r\nCD\r\n", {true, true}},
      {"lone CR and lone LF", "AB\rCD\n", {true, true}},
      {"last line without line end", "X\r\nLAST", {true, false}},
      {"empty lines", "\r\n\n", {true, true}},
      {"0x1A inside the last line", "AB\r\nC" + CTRL_Z + "D\r\n", {true, false}},
      {"0x1A right after a line end", "AB\r\n" + CTRL_Z, {true}},
      {"0x00 at the end", std::string("A\0", 2), {false}},
      {"a long last line", std::string(100000, 'x'), {false}},
      {"a long line with its line end", std::string(100000, 'x') + "\n", {true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InputFile file(row.content);
    std::vector<bool> ended;
    std::string line;
    while (!file.at_end()) {
      file.read_line(line);
      ended.push_back(file.line_ended());
    }
    EXPECT_EQ(row.ended, ended);
  }
}

TEST(ReadLine, LongLinesAreReturnedWhole) {
  const std::string longLine(100000, 'x');
  EXPECT_EQ(Lines({longLine, "y"}), lines_of(longLine + "\r\ny"));
  EXPECT_EQ(Lines({std::string(256, 'a')}), lines_of(std::string(256, 'a') + "\r\n"));
}

TEST(AtEnd, ReadsNothingAway) {
  InputFile file(std::string("A\r\n\r\nB"));
  EXPECT_FALSE(file.at_end());
  EXPECT_FALSE(file.at_end());
  std::string line;
  file.read_line(line);
  EXPECT_EQ("A", line);
  EXPECT_FALSE(file.at_end());  // an empty line is still to come
  file.read_line(line);
  EXPECT_EQ("", line);
  EXPECT_FALSE(file.at_end());
  file.read_line(line);
  EXPECT_EQ("B", line);
  EXPECT_TRUE(file.at_end());
  EXPECT_TRUE(file.at_end());
}

TEST(AtEnd, TrueAfterTheLastLineEnd) {
  InputFile withLineEnd(std::string("A\r\n"));
  std::string line;
  withLineEnd.read_line(line);
  EXPECT_TRUE(withLineEnd.at_end());

  InputFile withCarriageReturn(std::string("A\r"));
  withCarriageReturn.read_line(line);
  EXPECT_TRUE(withCarriageReturn.at_end());
}

TEST(LookAhead, ShowsTheBytesThatAreReadNext) {
  struct Row {
    const char* what;
    std::string content;
    std::size_t size;
    std::string expected;
  };
  const Row rows[] = {
      {"fewer than asked", "AB\r\nCD", 100, "AB\r\nCD"},
      {"as many as asked", "AB\r\nCD\r\n", 3, "AB\r"},
      {"up to a 0x1A", "AB\r\n" + CTRL_Z + "CD\r\n", 100, "AB\r\n"},
      {"bytes 0x00 as they stand", std::string("A\0B\r\n", 5), 100, std::string("A\0B\r\n", 5)},
      {"empty file", "", 100, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InputFile file(row.content);
    EXPECT_EQ(row.expected, file.look_ahead(row.size));
    EXPECT_EQ(row.expected, file.look_ahead(row.size));  // looked at, not read away
    EXPECT_EQ(lines_of(row.content), all_lines(file));
  }
  // After a line, the bytes after it.
  InputFile file(std::string("AB\r\nCD\r\nEF"));
  file.read_line_view();
  EXPECT_EQ("CD\r\nE", file.look_ahead(5));
  EXPECT_EQ(Lines({"CD", "EF"}), all_lines(file));
}

// What a pipe and a regular file hold is shown and read alike: the look
// ahead gathers the bytes a pipe gives in pieces, and every line after it
// is read as from memory, lines across the bytes looked at included.
TEST(LookAhead, PipeAndFileShowAndReadTheSameBytes) {
  std::string content;
  for (int i = 0; i < 9000; ++i) content += "line " + std::to_string(i) + (i % 5 ? "\r\n" : "\n");
  const Lines expected = lines_of(content);
  constexpr std::size_t HEAD = 64 * 1024;
  ASSERT_GT(content.size(), HEAD + 1000);

  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("look_ahead_test_" + std::to_string(stamp));
  std::filesystem::create_directory(dir);
  const std::string name = (dir / "LINES.TXT").string();
  std::ofstream(name, std::ios::binary) << content;
  {
    SCOPED_TRACE("regular file");
    InputFile file(platform::open_for_reading(name));
    EXPECT_TRUE(content.substr(0, HEAD) == file.look_ahead(HEAD));
    EXPECT_TRUE(expected == all_lines(file));
  }
  std::filesystem::remove_all(dir);

  // A pipe fed in small pieces by a thread of its own.
  platform::FileHandle readEnd = platform::NO_FILE;
#ifdef _WIN32
  HANDLE reading = nullptr;
  HANDLE writing = nullptr;
  ASSERT_TRUE(CreatePipe(&reading, &writing, nullptr, 4096));
  readEnd = reinterpret_cast<platform::FileHandle>(reading);
  const auto write_piece = [writing](const char* bytes, std::size_t size) {
    DWORD done = 0;
    return WriteFile(writing, bytes, static_cast<DWORD>(size), &done, nullptr) && done == size;
  };
  const auto close_writing = [writing] { CloseHandle(writing); };
#else
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  readEnd = ends[0];
  const int writing = ends[1];
  const auto write_piece = [writing](const char* bytes, std::size_t size) {
    return write(writing, bytes, size) == static_cast<ssize_t>(size);
  };
  const auto close_writing = [writing] { close(writing); };
#endif
  std::thread feeder([&] {
    constexpr std::size_t PIECE = 1000;
    for (std::size_t at = 0; at < content.size(); at += PIECE) {
      if (!write_piece(content.data() + at, std::min(PIECE, content.size() - at))) break;
      if (at < HEAD) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    close_writing();
  });
  {
    SCOPED_TRACE("pipe");
    InputFile file(readEnd);
    EXPECT_TRUE(content.substr(0, HEAD) == file.look_ahead(HEAD));
    EXPECT_TRUE(expected == all_lines(file));
  }
  feeder.join();
}

TEST(ReadTextField, Table) {
  struct Row {
    const char* what;
    std::string content;
    Lines expected;  // fields until the end test is true
  };
  const Row rows[] = {
      {"comma", "A,B\r\n", {"A", "B"}},
      {"blanks around", "  RFO  ,X\r\n", {"RFO", "X"}},
      {"blanks inside stay", "A B,C", {"A B", "C"}},
      {"only blanks count as trailing", "A\t,B", {"A\t", "B"}},
      {"leading tabs dropped", "\t\tA,B", {"A", "B"}},
      {"a line feed ends a field", "A\nB,C\r\n", {"A", "B", "C"}},
      {"fields flow across lines", "A\r\nB\rC", {"A", "B", "C"}},
      {"fields flow across LF lines", "A,B\nC\n", {"A", "B", "C"}},
      {"empty line", "\r\nX\r\n", {"", "X"}},
      {"empty LF line", "\nX\n", {"", "X"}},
      {"comma before LF", "A,\nB", {"A", "", "B"}},
      {"empty fields", ",,\r\n", {"", "", ""}},
      {"quoted", "\"A,B\",C\r\n", {"A,B", "C"}},
      {"quoted across a line end", "\"X\r\nY\",Z", {"X\r\nY", "Z"}},
      {"quoted keeps blanks", "\"  Q  \"", {"  Q  "}},
      {"blanks before a quote", "   \"Q\",R", {"Q", "R"}},
      {"blanks after a quote", "\"Q\"   ,R", {"Q", "R"}},
      {"line end after a quote", "\"Q\"\r\nR", {"Q", "R"}},
      {"LF after a quote", "\"Q\"  \nR", {"Q", "R"}},
      {"quoted across an LF", "\"X\nY\",Z", {"X\nY", "Z"}},
      {"other byte after a quote stays", "\"Q\"x,R", {"Q", "x", "R"}},
      {"0x1A ends a field", "AB" + CTRL_Z + "CD", {"AB"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InputFile file(row.content);
    Lines fields;
    while (!file.at_end() && fields.size() < 10) fields.push_back(file.read_text_field());
    EXPECT_EQ(row.expected, fields);
  }
}

TEST(ReadTextField, LineAndFieldsOfTheSameText) {
  InputFile asLine(std::string("A,B\r\n"));
  std::string line;
  asLine.read_line(line);
  EXPECT_EQ("A,B", line);

  InputFile asFields(std::string("A,B\r\n"));
  EXPECT_EQ("A", asFields.read_text_field());
  EXPECT_EQ("B", asFields.read_text_field());
  EXPECT_TRUE(asFields.at_end());
}

TEST(ReadTextField, FixedTextOfAField) {
  InputFile file(std::string("  RFO  ,AB,\r\n"));
  const FixedText<3> first(file.read_text_field());
  const FixedText<3> second(file.read_text_field());
  EXPECT_EQ("RFO", first.view());
  EXPECT_EQ("AB ", second.view());
}

TEST(ReadNumberField, Table) {
  struct Row {
    const char* what;
    std::string content;
    std::vector<double> expected;  // fields until the end test is true
  };
  const Row rows[] = {
      {"blanks separate", "2451179.5  0.123", {2451179.5, 0.123}},
      {"empty field between commas", "2451179.5,,0.123", {2451179.5, 0, 0.123}},
      {"blanks around a comma", "  12  ,  34\r\n", {12, 34}},
      {"fields flow across lines", "1 2\r\n3\r\n", {1, 2, 3}},
      {"blanks before a line end", "1 2  \r\n3", {1, 2, 3}},
      {"comma before a line end", "1,\r\n2", {1, 0, 2}},
      {"empty line", "\r\n5", {0, 5}},
      {"text in a number field", "12abc,5", {12, 5}},
      {"a line feed separates", "1\n2,3", {1, 2, 3}},
      {"fields flow across LF lines", "1 2\n3\n", {1, 2, 3}},
      {"blanks before an LF", "1 2  \n3", {1, 2, 3}},
      {"comma before an LF", "1,\n2", {1, 0, 2}},
      {"empty LF line", "\n5", {0, 5}},
      {"signs and exponents", "-1.5D+03 +2E1", {-1500, 20}},
      {"0x1A ends a field", "12" + CTRL_Z + "34", {12}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InputFile file(row.content);
    std::vector<double> fields;
    while (!file.at_end() && fields.size() < 10) fields.push_back(file.read_number_field());
    EXPECT_EQ(row.expected, fields);
  }
}

TEST(ReadNumberField, EmptyLastLineGivesZeroThenInputPastEnd) {
  for (const std::string content : {"1 2\r\n\r\n", "1 2\n\n", "1 2\r\r"}) {
    SCOPED_TRACE(content);
    InputFile file(content);
    EXPECT_EQ(1, file.read_number_field());
    EXPECT_EQ(2, file.read_number_field());
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(0, file.read_number_field());
    EXPECT_EQ(62, thrown_error_number([&] { file.read_number_field(); }));
  }
}

TEST(ReadNumberField, MixedWithTextFieldsAndLines) {
  InputFile file(std::string("RFO,2451179.5\r\n\"Q\",7 8\r\nrest of line\r\n"));
  EXPECT_EQ("RFO", file.read_text_field());
  EXPECT_EQ(2451179.5, file.read_number_field());
  EXPECT_EQ("Q", file.read_text_field());
  EXPECT_EQ(7, file.read_number_field());
  EXPECT_EQ(8, file.read_number_field());
  std::string line;
  file.read_line(line);
  EXPECT_EQ("rest of line", line);
  EXPECT_TRUE(file.at_end());
}

TEST(FieldReading, AtTheEndIsInputPastEndOfFile) {
  const std::string contents[] = {"", CTRL_Z, CTRL_Z + "1,2"};
  for (const std::string& content : contents) {
    SCOPED_TRACE(content);
    InputFile textFile(content);
    EXPECT_EQ(62, thrown_error_number([&] { textFile.read_text_field(); }));
    InputFile numberFile(content);
    EXPECT_EQ(62, thrown_error_number([&] { numberFile.read_number_field(); }));
  }
  InputFile file(std::string("A,B\r\n"));
  file.read_text_field();
  file.read_text_field();
  EXPECT_EQ(62, thrown_error_number([&] { file.read_text_field(); }));
}

// The same bytes read from a file on disk, in pieces, give the same lines as
// from memory: lines and line ends that straddle the read buffer included.
TEST(InputFileOnDisk, GivesTheSameLinesAsInMemory) {
  std::string content;
  content += std::string(65535, 'a') + "\r\n";  // CR LF across 64 KiB
  content += std::string(70000, 'b') + "\r\n";  // longer than the buffer
  content += std::string(65535 - 1, 'c') + std::string(1, '\0') + "d\r\n";
  content += "e\nf\r\n";
  // Lines of every length around the buffer's end, ending in CR LF and in LF.
  for (int i = 0; i < 5000; ++i) content += "line " + std::to_string(i) + (i % 3 ? "\r\n" : "\n");
  content += "last";
  const std::string afterEnd = CTRL_Z + "never read\r\n";

  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("input_file_test_" + std::to_string(stamp));
  std::filesystem::create_directory(dir);
  const std::string name = (dir / "BIG.TXT").string();
  {
    std::ofstream out(name, std::ios::binary);
    out << content << "\r\n" << afterEnd;
  }

  const Lines expected = lines_of(content);
  ASSERT_EQ(5006u, expected.size());
  EXPECT_EQ(std::string(65535, 'a'), expected[0]);
  EXPECT_EQ(std::string(65535 - 1, 'c') + "d", expected[2]);
  EXPECT_EQ("e", expected[3]);
  EXPECT_EQ("f", expected[4]);
  EXPECT_EQ("line 4999", expected[5004]);
  EXPECT_EQ("last", expected.back());
  Lines fromDisk;
  {
    InputFile file(platform::open_for_reading(name));
    fromDisk = all_lines(file);
  }
  // Line by line, so that a failure names the line instead of showing all.
  ASSERT_EQ(expected.size(), fromDisk.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "line " << i + 1);
    ASSERT_EQ(expected[i].size(), fromDisk[i].size());
    EXPECT_TRUE(expected[i] == fromDisk[i]);
  }
  {
    InputFile file(platform::open_for_reading(name));
    EXPECT_TRUE(with_crlf(expected) == crlf_text(file));
  }
  // A last line without its line end that straddles the read buffer.
  const std::string cutName = (dir / "CUT.TXT").string();
  {
    std::ofstream out(cutName, std::ios::binary);
    out << std::string(65530, 'a') << "\r\n" << std::string(20, 'b');
  }
  {
    InputFile file(platform::open_for_reading(cutName));
    std::string line;
    file.read_line(line);
    EXPECT_TRUE(file.line_ended());
    file.read_line(line);
    EXPECT_EQ(std::string(20, 'b'), line);
    EXPECT_FALSE(file.line_ended());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
