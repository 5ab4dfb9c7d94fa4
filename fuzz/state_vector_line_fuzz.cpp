// Fuzz target: decoding one TrackStar line (decode_line). The first
// byte is the month the line before left; the rest is the line. The record
// must be what the general way gives (decode_line_by_columns), bit for bit,
// failing exactly when it fails; its fields must stand in the layout's named
// columns (trackstar::YEAR to VELOCITY_Z, the positions divided by 1000000,
// a month name matching only in the case of the table, else the month before
// kept); its Julian Date must be that of its own date. Where the line is
// converted at once (convert_usual_line), the record is the same and the
// .POS line the statement's.
#include <cmath>
#include <cstring>
#include <string>

#include "column.h"
#include "constants.h"
#include "fuzz_support.h"
#include "julian_date.h"
#include "string_sink.h"
#include "stvconv.h"
#include "numeric_value.h"
#include "text.h"

namespace {

using namespace trackstar;

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const double monthBefore = data[0] % 13;
  const std::string_view line = fuzz::as_text(data + 1, size - 1);

  StateRecord record;
  record.month = monthBefore;
  const int error = thrown_error_number([&] { decode_line(line, record); });
  StateRecord general;
  general.month = monthBefore;
  const int generalError = thrown_error_number([&] { decode_line_by_columns(line, general); });
  fuzz::check(error == generalError, "the line fails exactly when the general way does",
              fuzz::shown(line));
  if (error != 0) return 0;
  // Ten doubles without padding: equal bytes are equal bits.
  static_assert(sizeof(StateRecord) == 10 * sizeof(double));
  fuzz::check(std::memcmp(&record, &general, sizeof record) == 0,
              "the record of the general way, bit for bit", fuzz::shown(line));

  // The fields where the layout puts them.
  double month = monthBefore;
  const FixedText<3> name(text_at(line, MONTH));
  for (int index = 1; index <= 12; ++index) {
    if (equal(name, MONTH_NAMES[index - 1])) month = index;
  }
  if (month == 0) month = 1;  // the Julian Date's rule, which the record keeps
  fuzz::check(same(record.year, number_at(line, YEAR)) && same(record.month, month),
              "the year and month columns", fuzz::shown(line));
  fuzz::check(same(record.x, number_at(line, POSITION_X) / MILLION_KM) &&
                  same(record.y, number_at(line, POSITION_Y) / MILLION_KM) &&
                  same(record.z, number_at(line, POSITION_Z) / MILLION_KM) &&
                  same(record.vx, number_at(line, VELOCITY_X)) &&
                  same(record.vy, number_at(line, VELOCITY_Y)) &&
                  same(record.vz, number_at(line, VELOCITY_Z)),
              "the position and velocity columns", fuzz::shown(line));
  fuzz::check(same(record.julianDate,
                   julian_date_since_j2000(record.year, record.month, record.day) + 2451545.0),
              "the Julian Date of the record's date", fuzz::shown(line));

  StateRecord atOnce;
  atOnce.month = monthBefore;
  char pos[USUAL_POS_LINE];
  if (convert_usual_line(line, atOnce, true, pos)) {
    fuzz::check(std::memcmp(&atOnce, &general, sizeof atOnce) == 0,
                "the record of a line converted at once", fuzz::shown(line));
    StringSink sink;
    OutputChannel file = OutputChannel::for_file(sink, "\n");
    write_pos_statement(file, general);
    fuzz::check(std::string(pos, sizeof pos) + "\n" == sink.text,
                "the .POS line of a line converted at once", fuzz::shown(line));
  }
  return 0;
}
