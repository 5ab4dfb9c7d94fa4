// The table from Windows error codes to the numbers the launchers show.
#include "error_message.h"

#include <array>

namespace {

struct ErrorRow {
  std::uint32_t windowsCode;
  int number;
};

// Every code from 1 to 39 has a row; above that only 87 and 112 do.
constexpr std::array<ErrorRow, 41> MESSAGE_NUMBERS = {{
    {1, 75},   {2, 53},  {3, 76},  {4, 67},  {5, 70},   {6, 51},  {7, 241}, {8, 7},   {9, 241},
    {10, 241}, {11, 51}, {12, 51}, {13, 51}, {14, 7},   {15, 68}, {16, 75}, {17, 74}, {18, 53},
    {19, 70},  {20, 68}, {21, 71}, {22, 51}, {23, 72},  {24, 51}, {25, 72}, {26, 72}, {27, 72},
    {28, 72},  {29, 72}, {30, 72}, {31, 72}, {32, 70},  {33, 70}, {34, 72}, {35, 72}, {36, 70},
    {37, 75},  {38, 62}, {39, 61}, {87, 5},  {112, 61},
}};

// "Path/file access error", shown for every code the table does not name.
constexpr int UNLISTED_NUMBER = 75;

}  // namespace

int message_number(std::uint32_t windowsCode) {
  for (const ErrorRow& row : MESSAGE_NUMBERS) {
    if (row.windowsCode == windowsCode) return row.number;
  }
  return UNLISTED_NUMBER;
}

std::string error_message(int number) { return "Error  " + std::to_string(number); }
