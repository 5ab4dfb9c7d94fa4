// Quality figure, rejection of poor observations and the residual statistics.
#pragma once

#include <cstdint>

#include "observation_records.h"
#include "output.h"

/// Largest quality figure still accepted, in the units of the accuracy fields.
constexpr double QUALITY_LIMIT = 10;

/// Root mean square of the two accuracy figures:
/// sqrt((raAccuracy^2 + decAccuracy^2) / 2).
double quality_figure(const OpticalRecord& record);

/// When `discardPoor` is set, rejects by negating its Julian Date an
/// observation whose selection digit is 0 or whose `quality` exceeds
/// QUALITY_LIMIT, and one made from a spacecraft, whose place no .POS line can
/// hold.
void reject_if_poor(OpticalRecord& record, double quality, bool discardPoor);

/// Sums of squared residuals over the accepted optical observations.
struct ResidualSums {
  double sumRa = 0;
  double sumDec = 0;
  double sumBoth = 0;
  std::int32_t count = 0;

  /// Adds the record when its Julian Date is above 0 (it was not rejected)
  /// and it has residuals.
  /// Throws RunError 6 when the count runs over.
  void add(const OpticalRecord& record);
};

/// The three RMS lines on `console`: RA, declination and both, each the root
/// of its sum over the count, as "##.###". With a count of 0 each label is
/// followed by "   n/a".
void write_report(OutputChannel& console, const ResidualSums& sums);
