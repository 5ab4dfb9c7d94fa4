// The line editor for typed answers on a POSIX terminal (libedit), used by platform_posix.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform.h"

namespace platform {

/// True when the line editor could be set up on the terminal (once, on the first call).
bool line_editor_ready();

/// Reads one line on the terminal that is both standard input and output, with editing:
/// cursor keys, Home, End, Delete and Backspace, Tab completing the file name typed so far, Up
/// and Down through the earlier lines. `shownLine` is the text on the cursor's line, shown
/// again in front of the typing; `typedAhead` holds bytes already read from the terminal,
/// taken before what is typed next. Keeps the first `limit` bytes of the line. Only when
/// line_editor_ready().
LineState edit_line(std::string& line, std::string_view shownLine, std::size_t limit,
                    const std::string& typedAhead);

}  // namespace platform
