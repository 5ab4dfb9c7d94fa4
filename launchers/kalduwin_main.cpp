// KALDUWIN: starts KALDU70 inside the console host DXT.EXE.
#include "launcher.h"
#include "launcher_system.h"

int main() {
  const auto system = make_launcher_system();
  return run_launcher(KALDUWIN_PARAMS, *system);
}
