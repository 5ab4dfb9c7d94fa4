// cfgtables' entry point: runs the command line and reports what ends it.
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "arguments.h"
#include "cfgtables.h"
#include "http_client.h"
#include "run_error.h"
#include "tool_error.h"
#include "tool_system.h"

namespace {

int report(const char* message, bool usage = false) {
  std::cout.flush();
  std::cerr << "cfgtables: " << message << '\n';
  if (usage) std::cerr << USAGE_LINE << "\nTry 'cfgtables --help' for more information.\n";
  return STATUS_BAD_USE;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  try {
    const std::unique_ptr<HttpClient> http = make_http_client();
    return run_cfgtables(args, std::cout, std::cerr, today_utc(), *http,
                         tool_system::error_output_is_terminal());
  } catch (const ToolError& error) {
    return report(error.what(), error.is_usage());
  } catch (const RunError& error) {
    return report(error.what());
  } catch (const std::bad_alloc&) {
    return report("out of memory");
  }
}
