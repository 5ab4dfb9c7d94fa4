// The rows of a table file written through the suite's picture masks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Line end of every table file.
constexpr std::string_view TABLE_LINE_END = "\r\n";

/// The rows of a table file, each a date and a value: newest date first (rows
/// of one date keep their order), each written through `mask` (two fields,
/// such as "#######.# ###") by the number-to-text rules, one row a line, CR LF.
std::string table_rows(std::string_view mask, std::vector<std::pair<double, double>> rows);
