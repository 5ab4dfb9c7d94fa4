// A helper of the console tests on Windows, run on the console under test:
//   console_tool mode [HEX]  sets standard input's console mode to HEX, if given, and shows the
//                            mode then in force as "console input mode" and four hex digits;
//   console_tool keys HEX... puts into the console's input the key presses that type the
//                            characters of these codes, as the keyboard gives them (Ctrl and
//                            the letter for codes 01 to 1A, Enter for 0D), for the next program
//                            on the console to read.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The key, its scan code and the keys held with it for the character `c`.
KEY_EVENT_RECORD key_for(unsigned char c) {
  KEY_EVENT_RECORD key{};
  key.wRepeatCount = 1;
  key.uChar.AsciiChar = static_cast<CHAR>(c);
  if (c == '\r') {
    key.wVirtualKeyCode = VK_RETURN;
  } else if (c >= 0x01 && c <= 0x1A) {
    key.wVirtualKeyCode = static_cast<WORD>('A' + c - 1);
    key.dwControlKeyState = LEFT_CTRL_PRESSED;
  } else {
    const SHORT scan = VkKeyScanA(static_cast<CHAR>(c));
    key.wVirtualKeyCode = static_cast<WORD>(scan & 0xFF);
    if (scan & 0x100) key.dwControlKeyState = SHIFT_PRESSED;
  }
  key.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyA(key.wVirtualKeyCode, MAPVK_VK_TO_VSC));
  return key;
}

}  // namespace

int main(int argc, char** argv) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (argc >= 2 && std::strcmp(argv[1], "mode") == 0 && argc <= 3) {
    if (argc == 3 && !SetConsoleMode(in, std::strtoul(argv[2], nullptr, 16))) return 1;
    DWORD mode;
    if (!GetConsoleMode(in, &mode)) return 1;
    std::printf("console input mode %04lX\n", mode);
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "keys") == 0) {
    std::vector<INPUT_RECORD> events;
    for (int i = 2; i < argc; ++i) {
      INPUT_RECORD event{};
      event.EventType = KEY_EVENT;
      event.Event.KeyEvent =
          key_for(static_cast<unsigned char>(std::strtoul(argv[i], nullptr, 16)));
      event.Event.KeyEvent.bKeyDown = TRUE;
      events.push_back(event);
      event.Event.KeyEvent.bKeyDown = FALSE;
      events.push_back(event);
    }
    DWORD written = 0;
    if (!WriteConsoleInputA(in, events.data(), static_cast<DWORD>(events.size()), &written) ||
        written != events.size()) {
      return 1;
    }
    return 0;
  }
  std::fputs("usage: console_tool mode [HEX] | console_tool keys HEX...\n", stderr);
  return 2;
}
