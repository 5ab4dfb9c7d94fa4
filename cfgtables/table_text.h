// The rows of a table file written through the suite's picture masks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Line end of every table file.
constexpr std::string_view TABLE_LINE_END = "\r\n";

/// Rows of a date and a value, each written through `mask` (two fields, such
/// as "#######.# ###") by the number-to-text rules, one row a line, CR LF.
std::string masked_rows(std::string_view mask, const std::vector<std::pair<double, double>>& rows);
