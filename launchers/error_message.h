// The number a launcher shows for a failed system call, and the text of its error message.
#pragma once

#include <cstdint>
#include <string>

/// Number shown for a memory failure while building a text.
constexpr int NO_MEMORY_NUMBER = 7;
/// Number shown when a write stores fewer bytes than asked.
constexpr int SHORT_WRITE_NUMBER = 61;

/// The number the error message shows for a Windows error code: 53 for 2 (file not found), 70
/// for 5 (access denied), 61 for 39 and 112 (disk full), and so on; 75 for every code the table
/// does not name.
int message_number(std::uint32_t windowsCode);

/// The text of the error message: "Error ", a blank and the number, e.g. "Error  53".
std::string error_message(int number);
