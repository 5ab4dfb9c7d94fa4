// Tests of the console input modes that typed answers and single keys set on Windows.
#include "console_mode_win32.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ConsoleMode, QuestionsAddAndRemoveOnlyTheFlagsTheyNeed) {
  // Flags: 0x001 Ctrl-C processed, 0x002 line input, 0x004 echo, 0x008 window events,
  // 0x010 mouse events, 0x020 insert mode, 0x040 quick edit, 0x080 extended flags,
  // 0x100 auto position, 0x200 key sequences.
  struct Row {
    const char* found;
    std::uint32_t foundMode, lineMode, keyMode;
  };
  const Row rows[] = {
      {"a new console (wine, Windows)", 0x1F7, 0x1F7, 0x1F7},
      {"insert mode off by the user's choice", 0x0C7, 0x0C7, 0x0C7},
      {"insert mode without the extended flags", 0x027, 0x027, 0x027},
      {"everything off, as a raw-mode program leaves it", 0x000, 0x007, 0x001},
      {"window and mouse events only", 0x018, 0x01F, 0x019},
      {"key sequences, insert mode, no Ctrl-C", 0x2A6, 0x0A7, 0x0A7},
      {"key sequences on a new console", 0x3F7, 0x1F7, 0x1F7},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.found);
    EXPECT_EQ(row.lineMode, platform::line_input_mode(row.foundMode));
    EXPECT_EQ(row.keyMode, platform::key_input_mode(row.foundMode));
  }
}

}  // namespace
