// VERANWIN: starts VERAN110 inside the console host DXT.EXE.
#include "launcher.h"
#include "launcher_system.h"

int main() {
  const auto system = make_launcher_system();
  return run_launcher(VERANWIN_PARAMS, *system);
}
