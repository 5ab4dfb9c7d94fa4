// Fuzz target: decoding one TrackStar line (decode_line). The first
// byte is the month the line before left; the rest is the line. The record
// must hold the columns of the layout: year 1-4, month name 6-8, day 10-11,
// hour 14-15, minute 17-18, second 20-21, x, y, z at 23, 34 and 45 (10
// columns, divided by 1000000), vx, vy, vz at 56, 67 and 78; a month name
// matches only in the case of the table, else the month before stays.
#include <cmath>
#include <string>

#include "column.h"
#include "fuzz_support.h"
#include "julian_date.h"
#include "stvconv.h"
#include "numeric_value.h"
#include "text.h"

namespace {

constexpr std::string_view MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const double monthBefore = data[0] % 13;
  const std::string_view line = fuzz::as_text(data + 1, size - 1);

  StateRecord record;
  record.month = monthBefore;
  const int error = thrown_error_number([&] { decode_line(line, record); });
  // The fields one by one, by the layout.
  StateRecord expected;
  const int fieldError = thrown_error_number([&] {
    expected.year = number_at(line, {1, 4});
    expected.month = monthBefore;
    const FixedText<3> name(text_at(line, {6, 3}));
    for (int index = 1; index <= 12; ++index) {
      if (equal(name, MONTHS[index - 1])) {
        expected.month = index;
        break;
      }
    }
    const double day = number_at(line, {10, 2});
    const double hour = number_at(line, {14, 2});
    const double minute = number_at(line, {17, 2});
    const double second = number_at(line, {20, 2});
    expected.day = ((hour / 24 + day) + minute / 1440) + second / 86400;
    expected.x = number_at(line, {23, 10}) / 1000000;
    expected.y = number_at(line, {34, 10}) / 1000000;
    expected.z = number_at(line, {45, 10}) / 1000000;
    expected.vx = number_at(line, {56, 10});
    expected.vy = number_at(line, {67, 10});
    expected.vz = number_at(line, {78, 10});
  });
  fuzz::check(error == fieldError, "the line fails exactly when one of its fields does",
              fuzz::shown(line));
  if (error != 0) return 0;
  expected.julianDate =
      julian_date_since_j2000(expected.year, expected.month, expected.day) + 2451545.0;
  fuzz::check(same(record.year, expected.year) && same(record.month, expected.month) &&
                  same(record.day, expected.day),
              "the date fields", fuzz::shown(line));
  fuzz::check(same(record.x, expected.x) && same(record.y, expected.y) &&
                  same(record.z, expected.z) && same(record.vx, expected.vx) &&
                  same(record.vy, expected.vy) && same(record.vz, expected.vz),
              "the position and velocity fields", fuzz::shown(line));
  fuzz::check(same(record.julianDate, expected.julianDate), "the Julian Date", fuzz::shown(line));
  return 0;
}
