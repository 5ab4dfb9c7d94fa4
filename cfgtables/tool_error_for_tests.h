// For tests: the message of the ToolError a call ends with.
#pragma once

#include <string>

#include "tool_error.h"

/// The message of the ToolError that `call` throws, or the empty text when it
/// returns.
template <typename Call>
std::string tool_error_message(Call call) {
  try {
    call();
  } catch (const ToolError& error) {
    return error.what();
  }
  return "";
}
