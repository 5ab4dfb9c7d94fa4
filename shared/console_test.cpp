// Tests of the console's typed answers and single keys, typed by a script as
// piped input gives them: the answer taken, and the screen that shows it.
#include "console.h"

#include <gtest/gtest.h>

#include <string>

#include "run_error.h"
#include "scripted_console_for_tests.h"

namespace {

// Ends the text with the platform's own line end, as the expected screens need.
std::string line(std::string_view text) {
  return std::string(text) + std::string(platform::CONSOLE_LINE_END);
}

TEST(Console, AskTakesOneItemOfTheTypedLine) {
  // Longer than the 255 characters that count, so both the answer and the echo must come out cut.
  const std::string longLine(300, 'a');
  struct Row {
    const char* what;
    std::string typed;
    std::string answer;
    std::string screen;
  };
  // The screen keeps blanks and quotes that the answer loses. In the row with more after the item,
  // one ask reads three lines: ", b" and then "d" are left over and bring the question again,
  // until "c" stands alone.
  const Row rows[] = {
      {"blanks around", "  in.txt \t\n", "in.txt", line("Name ?   in.txt \t")},
      {"in double quotes", " \"a, b \"\n", "a, b ", line("Name ?  \"a, b \"")},
      {"a quote never closed", "\"a, b\n", "a, b", line("Name ? \"a, b")},
      {"CR LF", "in.txt\r\n", "in.txt", line("Name ? in.txt")},
      {"a lone CR is kept", "in\r.txt\n", "in\r.txt", line("Name ? in\r.txt")},
      {"the last line without LF", "in.txt", "in.txt", line("Name ? in.txt")},
      {"an empty line", "\n", "", line("Name ? ")},
      {"more after the item", "a, b\n\"c\" d\nc\n", "c",
       line("Name ? a, b") + line("Redo from start") + line("Name ? \"c\" d") +
           line("Redo from start") + line("Name ? c")},
      {"255 bytes count", longLine + "\n", longLine.substr(0, 255),
       line("Name ? " + longLine.substr(0, 255))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ScriptedConsoleDevice device(row.typed);
    Console console(device);
    EXPECT_EQ(row.answer, console.ask("Name "));
    EXPECT_EQ(row.screen, device.screen);
  }
}

TEST(Console, AnswersEndWithTheInput) {
  ScriptedConsoleDevice device("first\n");
  Console console(device);
  EXPECT_EQ("first", console.ask("A "));
  EXPECT_EQ(INPUT_PAST_END, thrown_error_number([&] { console.ask("B "); }));
  // The second question is shown before its read meets the end of the input, so no line end
  // follows it.
  EXPECT_EQ(line("A ? first") + "B ? ", device.screen);
  // An empty text would mean only that no key is waiting, so the end must throw.
  EXPECT_EQ(INPUT_PAST_END, thrown_error_number([&] { console.read_key(); }));
}

TEST(Console, AwaitLetterIgnoresOtherKeys) {
  ScriptedConsoleDevice device("x\nny");
  Console console(device);
  // Skips x and the line feed and takes n; y stays in the input for the next call.
  EXPECT_EQ('N', console.await_letter('Y', 'N'));
  EXPECT_EQ('Y', console.await_letter('Y', 'N'));
  EXPECT_EQ(INPUT_PAST_END, thrown_error_number([&] { console.await_letter('Y', 'N'); }));
  EXPECT_EQ("", device.screen);  // keys are not echoed
}

}  // namespace
