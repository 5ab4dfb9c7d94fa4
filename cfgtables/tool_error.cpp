// Messages that name a file and a line.
#include "tool_error.h"

ToolError source_error(std::string_view name, int line, std::string_view what) {
  std::string message(name);
  message += ':';
  message += std::to_string(line);
  message += ": ";
  message += what;
  return ToolError(message);
}
