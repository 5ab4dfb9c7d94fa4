// Fuzz target: decoding one optical and one radar line of an observation
// file. The first byte chooses the time scale; the rest is the line.
//  - Each optical line takes the next observation number; the accuracies
//    are magnitudes; a value read from the line is finite, and no value is
//    undefined (an absurd field may still overflow a product to infinity,
//    which the writer then reports as Overflow).
//  - The observatory of a line is the entry a scan of the table in file
//    order finds for the code's columns, else the default entry; the record
//    says which. The technique column names the observer.
//  - A line read as a roving observer's position gives finite site
//    constants and a longitude in [0, 360), or none.
//  - A radar line is a range exactly when column 12 holds "R"; the sign of
//    a range rate is -1, 0 or 1 and its value a magnitude.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "fuzz_support.h"
#include "input_file.h"
#include "observation_records.h"
#include "table_support.h"
#include "text.h"

namespace {

const ObservatoryTable& observatories() {
  static const ObservatoryTable table = fuzz::observatory_table(
      "500,  0.000000,   0.000000,    0.00000\r\n"
      "568,  0.936235,   0.351547,  204.52344\r\n"
      "691,  0.845644,   0.533128,  248.40028\r\n"
      "500,  0.000000,   0.000000,    0.00000\r\n"
      "-14,  0.8,        0.5,       243.1\r\n");
  return table;
}

const TimeScaleTable& offsets() {
  static const TimeScaleTable table = fuzz::time_scale_table(
      "2453736.5 33\r\n2451179.5 32\r\n2441317.5 10\r\n", TT_MINUS_TAI_SECONDS);
  return table;
}

// The entry a scan in file order finds for `code`; the last "500" otherwise.
int scanned_entry(std::string_view code) {
  const ObservatoryTable& table = observatories();
  if (code.size() == 3) {
    for (int i = 0; i < table.size(); ++i) {
      if (equal(table.entry(i).code, code)) return i;
    }
  }
  return 3;
}

bool finite(double value) { return std::isfinite(value); }
bool defined(double value) { return !std::isnan(value); }

bool numeric_failure(int error) { return error == OVERFLOW_ERROR || error == TYPE_MISMATCH; }

void check_optical(std::string_view line, TimeScale scale) {
  std::int32_t number = 3;
  OpticalRecord record;
  const int error = thrown_error_number(
      [&] { record = decode_optical(line, number, scale, offsets(), observatories()); });
  fuzz::check(error == 0 || numeric_failure(error), "an optical line fails only on a number");
  fuzz::check(number == 4, "the next observation number is taken", fuzz::shown(line));
  if (error != 0) return;
  fuzz::check(record.number == 4, "the record has its number");
  fuzz::check(record.raAccuracy >= 0 && record.decAccuracy >= 0, "accuracies are magnitudes");
  fuzz::check(finite(record.raAccuracy) && finite(record.decAccuracy) &&
                  finite(record.raResidual) && finite(record.decResidual),
              "finite fields", fuzz::shown(line));
  fuzz::check(defined(record.jd) && defined(record.ra) && defined(record.dec), "defined values",
              fuzz::shown(line));
  fuzz::check(record.station == scanned_entry(substring(line, 177, 3)), "the observatory",
              fuzz::shown(line));
  // The first "500" (entry 0) is found before the default, the last one.
  fuzz::check(record.codeInTable == (scanned_entry(substring(line, 177, 3)) != 3),
              "whether the code is in the table", fuzz::shown(line));
  const std::string_view technique = substring(line, 14, 1);
  fuzz::check(record.observer == (equal(technique, "S")   ? Observer::SPACECRAFT
                                  : equal(technique, "V") ? Observer::ROVING
                                                          : Observer::FIXED),
              "the observer", fuzz::shown(line));
  fuzz::check(!record.ownSite, "a line alone gives no site of its own");
  if (const std::optional<SiteConstants> site = roving_site(line, CLASSIC_OPTICAL)) {
    fuzz::check(equal(technique, "v"), "only a position line gives a place", fuzz::shown(line));
    fuzz::check(finite(site->site1) && finite(site->site2) && site->site3 >= 0 &&
                    site->site3 < 360,
                "a place on the Earth", fuzz::shown(line));
  }

  // The counter's last value is an overflow, not a wrap to negative numbers.
  std::int32_t last = INT32_MAX;
  fuzz::check(thrown_error_number([&] {
                decode_optical(line, last, scale, offsets(), observatories());
              }) == OVERFLOW_ERROR,
              "the observation number runs over");
}

void check_radar(std::string_view line) {
  RadarRecord record;
  const int error =
      thrown_error_number([&] { record = decode_radar(line, offsets(), observatories()); });
  fuzz::check(error == 0 || numeric_failure(error), "a radar line fails only on a number");
  if (error != 0) return;
  fuzz::check((record.kind == RadarKind::RANGE) == equal(substring(line, 12, 1), "R"),
              "range or range rate by column 12");
  if (record.kind == RadarKind::RATE) {
    fuzz::check(record.sign >= -1 && record.sign <= 1 && record.value >= 0,
                "a rate's sign and magnitude");
  }
  fuzz::check(defined(record.jd) && defined(record.value) && defined(record.scaledAccuracy),
              "defined values", fuzz::shown(line));
  fuzz::check(record.station1 == scanned_entry(substring(line, 104, 3)) &&
                  record.station2 == scanned_entry(substring(line, 100, 3)),
              "both stations", fuzz::shown(line));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const TimeScale scale = data[0] % 2 ? TimeScale::TT : TimeScale::UT;
  const std::string_view line = fuzz::as_text(data + 1, size - 1);
  check_optical(line, scale);
  check_radar(line);
  return 0;
}
