// Telling the kinds of observation and ephemeris file apart, so that a
// converter can refuse one that is not its own before it writes anything.
#pragma once

#include <string_view>

#include "input_file.h"

/// The kinds of file the converters are given.
enum class FileKind {
  OTHER,               // none of the kinds below
  OBSERVATION_EXPORT,  // an END_OF_HEADER line among the first 7
  ADES,                // a first line "# version=..." (PSV), or XML
  JSON,                // a first line that begins with "{" or "["
  HORIZONS_TABLE,      // a line "$$SOE" before the data lines
  MPC_80_COLUMN,       // an 80-column observation line among the first 7
};

/// Reads `file` from its start and tells what it holds. A byte-order mark
/// and blanks before the first character do not count. Reading stops as soon
/// as the kind is known, and from the 7th line on at the first line that
/// begins with a digit (data, where no $$SOE can follow).
FileKind file_kind(InputFile& file);

/// The kind as the refusal names it, e.g. "an ADES file".
std::string_view kind_description(FileKind kind);

/// Refuses the file `name`: writes "<program>: '<name>' is <its kind>, not
/// <expected>" as one line on standard error, then throws RunError 54 (Bad
/// file mode).
[[noreturn]] void refuse_file(std::string_view program, std::string_view name, FileKind kind,
                              std::string_view expected);
