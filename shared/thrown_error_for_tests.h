// For tests: the run-time error number a call ends with.
#pragma once

#include "run_error.h"

/// The error number of the RunError that `call` throws, or 0 when it returns.
template <typename Call>
int thrown_error_number(Call call) {
  try {
    call();
  } catch (const RunError& error) {
    return error.number();
  }
  return 0;
}
