// Masked table rows.
#include "table_text.h"

#include "output.h"
#include "string_sink.h"

std::string masked_rows(std::string_view mask, const std::vector<std::pair<double, double>>& rows) {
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
