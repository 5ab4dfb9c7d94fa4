// The rows of a table file.
#include "table_text.h"

#include <algorithm>

#include "output.h"
#include "string_sink.h"

// Sorts the pairs by falling date, then writes them through an output channel into a string. The
// date is written with CONTINUE and the value with END_LINE, so a pair fills one line.
std::string table_rows(std::string_view mask, std::vector<std::pair<double, double>> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  StringSink sink;
  OutputChannel file = OutputChannel::for_file(sink, TABLE_LINE_END);
  const PictureMask picture(mask);
  for (const auto& [date, value] : rows) {
    file.set_mask(picture);
    file.write_double(date, Ending::CONTINUE);
    file.write_double(value, Ending::END_LINE);
  }
  return sink.text;
}
