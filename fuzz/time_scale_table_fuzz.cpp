// Fuzz target: loading LEAPSECS.DAT or DUT1.DAT (TimeScaleTable). Its rows
// are the pairs of number fields of the file, the offset plus the added
// seconds; every lookup gives what a scan in file order gives: the offset of
// the first row whose date is strictly less than the date looked up, else
// the fallback.
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "input_file.h"
#include "time_scale_table.h"

namespace {

struct Row {
  double date;
  double offset;
};

double scanned_offset(const std::vector<Row>& rows, double jd, double fallback) {
  for (const Row& row : rows) {
    if (row.date < jd) return row.offset;
  }
  return fallback;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const double addedSeconds = data[0] % 2 ? TT_MINUS_TAI_SECONDS : 0;
  const std::string content(fuzz::as_text(data + 1, size - 1));

  TimeScaleTable table;
  InputFile file(content);
  const int error = thrown_error_number([&] { table.load(file, addedSeconds); });
  fuzz::check(
      error == 0 || error == INPUT_PAST_END || error == OVERFLOW_ERROR || error == TYPE_MISMATCH,
      "the load fails only at the end of the file or on a number");

  // The rows as the file holds them, read field by field.
  std::vector<Row> rows;
  InputFile again(content);
  thrown_error_number([&] {
    while (!again.at_end()) {
      const double date = again.read_number_field();
      const double offset = again.read_number_field() + addedSeconds;
      rows.push_back({date, offset});
    }
  });
  fuzz::check(table.size() == static_cast<int>(rows.size()), "one row per pair of fields");

  // Dates to look up: each row's date and its neighbours, and dates made of
  // the fuzzer's bytes.
  std::vector<double> dates = {0, -1e300, 1e300, 2451545.0};
  for (const Row& row : rows) {
    dates.push_back(row.date);
    dates.push_back(std::nextafter(row.date, 1e308));
    dates.push_back(std::nextafter(row.date, -1e308));
  }
  for (std::size_t at = 1; at + 8 <= size && dates.size() < 200; at += 8) {
    double date;
    std::memcpy(&date, data + at, sizeof date);
    if (!std::isnan(date)) dates.push_back(date);
  }
  const double fallback = -123.5;
  for (const double jd : dates) {
    const double got = table.time_offset(jd, fallback);
    const double expected = scanned_offset(rows, jd, fallback);
    fuzz::check(got == expected || (std::isnan(got) && std::isnan(expected)),
                "the offset of the first earlier row");
  }
  return 0;
}
