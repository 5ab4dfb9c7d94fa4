// Quality figure, rejection of poor observations and the residual statistics.
#include "residual_stats.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "run_error.h"

namespace {

constexpr std::string_view RMS_MASK = "##.###";
constexpr std::string_view NOT_AVAILABLE = "   n/a";

void report_line(OutputChannel& console, std::string_view label, double sum, std::int32_t count) {
  console.write_text(label, Ending::CONTINUE);
  if (count == 0) {
    // Nothing was accepted: there is no mean to show.
    console.write_text(NOT_AVAILABLE, Ending::END_LINE);
    return;
  }
  console.set_mask(RMS_MASK);
  console.write_double(std::sqrt(sum / count), Ending::END_LINE);
}

}  // namespace

double quality_figure(const OpticalRecord& record) {
  return std::sqrt(
      (record.raAccuracy * record.raAccuracy + record.decAccuracy * record.decAccuracy) / 2);
}

void reject_if_poor(OpticalRecord& record, double quality, bool discardPoor) {
  if (!discardPoor) return;
  if (record.selected == 0 || quality > QUALITY_LIMIT || record.observer == Observer::SPACECRAFT) {
    record.jd = -record.jd;
  }
}

void ResidualSums::add(const OpticalRecord& record) {
  // The sign of the date is the mark: an observation dated at or before 0
  // counts as rejected here, whatever made it so.
  if (!(record.jd > 0)) return;
  // Residuals the file did not give are no residuals of the fit.
  if (!record.hasResiduals) return;
  if (count == std::numeric_limits<std::int32_t>::max()) throw RunError(OVERFLOW_ERROR);
  sumRa = sumRa + record.raResidual * record.raResidual;
  sumDec = sumDec + record.decResidual * record.decResidual;
  sumBoth =
      (sumBoth + record.raResidual * record.raResidual) + record.decResidual * record.decResidual;
  count = count + 1;
}

void write_report(OutputChannel& console, const ResidualSums& sums) {
  report_line(console, "RMS in RA =   ", sums.sumRa, sums.count);
  report_line(console, "RMS in DEC =  ", sums.sumDec, sums.count);
  report_line(console, "Angular RMS = ", sums.sumBoth, sums.count);
}
