// A helper of the console tests on Windows, run on the console under test:
//   console_tool mode [HEX]  sets standard input's console mode to HEX, if given, and shows the
//                            mode then in force as "console input mode" and four hex digits.
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  if (argc >= 2 && std::strcmp(argv[1], "mode") == 0 && argc <= 3) {
    if (argc == 3 && !SetConsoleMode(in, std::strtoul(argv[2], nullptr, 16))) return 1;
    DWORD mode;
    if (!GetConsoleMode(in, &mode)) return 1;
    std::printf("console input mode %04lX\n", mode);
    return 0;
  }
  std::fputs("usage: console_tool mode [HEX]\n", stderr);
  return 2;
}
