// Fuzz target: the Horizons table reader and the conversion of its epochs.
// The bytes are the table.
//  - Reading ends normally, or with Bad file mode (a refusal by the header,
//    whose detail names the file), Input past end of file (cut short, and
//    said so), Overflow or Type mismatch from a number.
//  - Each epoch's state keeps its length through the rotations: |r| in km,
//    after the units, is |record position| x 10^6 to 1e-12 of itself, and the
//    same for the velocity in km/s.
//  - A TDB epoch moves back by TT - UTC of the leap-second rows (32.184 to
//    69.184 s); a UT epoch stands as it is.
#include <cmath>
#include <string>

#include "fuzz_support.h"
#include "horizons_table.h"
#include "input_file.h"
#include "table_support.h"

namespace {

double length(const Vector3& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Lengths of the vector can be compared: no square overflows or underflows.
bool measurable(const Vector3& v) {
  for (const double c : v) {
    if (!std::isfinite(c) || std::fabs(c) > 1e100) return false;
  }
  const double size = length(v);
  return size == 0 || size > 1e-100;
}

void check_length(double want, double got, const char* what) {
  fuzz::check(std::fabs(want - got) <= 1e-12 * want, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const TimeScaleTable leapSeconds = fuzz::time_scale_table(
      "2457754.5 37\r\n2456109.5 35\r\n2441317.5 10\r\n", TT_MINUS_TAI_SECONDS);
  InputFile file{std::string(fuzz::as_text(data, size))};
  try {
    HorizonsTable table(file, "in");
    const HorizonsLayout& layout = table.layout();
    HorizonsEpoch epoch;
    while (table.next_epoch(epoch)) {
      const StateRecord record = state_record(epoch, layout, leapSeconds);
      // Lengths in km and km/s before the rotations.
      const double kmPerUnit = layout.units == VectorUnits::AU_D ? KM_PER_AU : 1;
      const double perSecond = layout.units == VectorUnits::KM_S ? 1 : 1 / 86400.0;
      if (measurable(epoch.position) && measurable(epoch.velocity) &&
          std::isfinite(epoch.julianDate) && std::fabs(epoch.julianDate) < 1e9) {
        check_length(length(epoch.position) * kmPerUnit,
                     length({record.x, record.y, record.z}) * 1e6, "the position keeps its length");
        check_length(length(epoch.velocity) * kmPerUnit * perSecond,
                     length({record.vx, record.vy, record.vz}), "the velocity keeps its length");
        if (layout.scale == EpochScale::UT) {
          fuzz::check(record.julianDate == epoch.julianDate, "a UT epoch stands");
        } else {
          const double seconds = (epoch.julianDate - record.julianDate) * 86400;
          fuzz::check(seconds > 32.18 && seconds < 69.19, "TDB to UTC by TT - UTC");
        }
      }
    }
  } catch (const RunError& error) {
    const std::string& detail = error.detail();
    switch (error.number()) {
      case BAD_FILE_MODE:
        fuzz::check(detail.rfind("'in' is a JPL Horizons table ", 0) == 0, "a refusal", detail);
        break;
      case INPUT_PAST_END:
        fuzz::check(detail.rfind("'in' is cut short: ", 0) == 0, "cut short", detail);
        break;
      case OVERFLOW_ERROR:
      case TYPE_MISMATCH:
        break;
      default:
        fuzz::check(false, "only these errors", detail);
    }
  }
  return 0;
}
