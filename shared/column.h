// A field of a line in fixed columns: where it stands, its text and its number.
#pragma once

#include <string_view>

#include "numeric_value.h"
#include "text.h"

/// A field of a line: its first column (1-based) and its width.
struct Column {
  int start;
  int width;
};

/// The last column of the field: a line must reach it to hold the field whole.
constexpr int last_column(Column column) { return column.start + column.width - 1; }

/// The field's text: empty when the line ends before the field, cut short when
/// it ends inside it.
inline std::string_view text_at(std::string_view line, Column column) {
  return substring(line, column.start, column.width);
}

/// The number the field holds, by numeric_value: 0 for an empty or missing
/// field. Throws what numeric_value throws (RunError 6 or 13).
inline double number_at(std::string_view line, Column column) {
  return numeric_value(text_at(line, column));
}
