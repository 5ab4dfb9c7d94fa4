// cfgtables' entry point: runs the command line and reports what ends it.
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "arguments.h"
#include "cfgtables.h"
#include "http_client.h"
#include "run_error.h"
#include "standard_output.h"
#include "tool_error.h"
#include "tool_system.h"

namespace {

int report(std::ostream& out, const std::string& message, bool usage = false) {
  out.flush();
  std::cerr << "cfgtables: " << message << '\n';
  if (usage) std::cerr << USAGE_LINE << "\nTry 'cfgtables --help' for more information.\n";
  return STATUS_BAD_USE;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  StandardOutputBuffer standardOutput;
  std::ostream out(&standardOutput);
  try {
    const std::unique_ptr<HttpClient> http = make_http_client();
    const int status = run_cfgtables(args, out, std::cerr, today_utc(), *http,
                                     tool_system::error_output_is_terminal());
    out.flush();
    // The report, the --help text and the check's findings are the run's
    // results: when standard output does not take them, the run has failed.
    if (const std::optional<RunError>& failure = standardOutput.failure()) {
      return report(out, failure->detail());
    }
    return status;
  } catch (const ToolError& error) {
    return report(out, error.what(), error.is_usage());
  } catch (const RunError& error) {
    return report(out, error.what());
  } catch (const std::bad_alloc&) {
    return report(out, "out of memory");
  }
}
