// KALDUWIN: starts KALDU70 inside the console host DXT.EXE.
#include "launcher.h"
#include "launcher_arguments.h"
#include "launcher_system.h"

int main(int argc, char** argv) {
  return launcher_main("kalduwin", KALDUWIN_PARAMS, argc, argv, *make_launcher_system());
}
