// VERANWIN: starts VERAN110 inside the console host DXT.EXE.
#include <string>
#include <vector>

#include "launcher.h"
#include "launcher_arguments.h"
#include "launcher_system.h"

// Lets the arguments settle the run first; the launcher starts only when they yield no status.
int main(int argc, char** argv) {
  const auto system = make_launcher_system();
  // With argc 0 there is no program name to skip.
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (const auto status =
          handle_launcher_arguments("veranwin", VERANWIN_PARAMS, arguments, *system)) {
    return *status;
  }
  return run_launcher(VERANWIN_PARAMS, *system);
}
