// The console input modes of typed answers and single keys on Windows, used by platform_win32.cpp.
#pragma once

#include <cstdint>

namespace platform {

/// The console input mode for a typed answer, made from `foundMode`, the mode the console had
/// when the program started: the console's line editing, its echo and Ctrl-C
/// (ENABLE_LINE_INPUT, ENABLE_ECHO_INPUT, ENABLE_PROCESSED_INPUT) added, key sequences
/// (ENABLE_VIRTUAL_TERMINAL_INPUT) removed so that the cursor keys edit the line; every other
/// flag as found, insert mode and the extended flags in particular. (A mode without
/// ENABLE_EXTENDED_FLAGS leaves insert mode as it is on Windows but turns it off under wine.)
std::uint32_t line_input_mode(std::uint32_t foundMode);

/// The console input mode for single keys, made from `foundMode`: Ctrl-C added, so that it
/// ends the program, and key sequences removed, so that a cursor key comes as one key; every
/// other flag as found, since key events are read whatever the line flags say.
std::uint32_t key_input_mode(std::uint32_t foundMode);

}  // namespace platform
