// Tests of the quality figure, the rejection rule and the RMS report.
#include "residual_stats.h"

#include <gtest/gtest.h>

#include <string>

#include "string_sink.h"

namespace {

// Checks the path of an observation from its accuracies to the report: quality_figure feeds
// reject_if_poor, which marks a record by the sign of its date, and ResidualSums skips records so
// marked before write_report prints the roots. The helpers set just the fields a test needs and
// leave the others at their defaults. Figures that come out exactly are compared with EXPECT_EQ,
// sums of rounded squares with a tolerance.
OpticalRecord with_accuracies(double ra, double dec) {
  OpticalRecord record;
  record.raAccuracy = ra;
  record.decAccuracy = dec;
  return record;
}

TEST(QualityFigure, RootMeanSquareOfTheAccuracies) {
  EXPECT_EQ(0.5, quality_figure(with_accuracies(0.5, 0.5)));
  EXPECT_EQ(10.0, quality_figure(with_accuracies(14, 2)));  // sqrt(200 / 2), exactly
  // 14^2 + 2.1^2 is 200.41, and the root of half of it is about 10.01.
  EXPECT_GT(quality_figure(with_accuracies(14, 2.1)), 10.0);
  EXPECT_EQ(999.0, quality_figure(with_accuracies(999, 999)));
  EXPECT_EQ(0.0, quality_figure(with_accuracies(0, 0)));
}

TEST(RejectIfPoor, RejectsOnlyWhenDiscardingByNegatingTheDate) {
  struct Row {
    const char* what;
    bool discardPoor;
    int selected;
    double ra, dec;
    bool rejected;
    Observer observer = Observer::FIXED;
  };
  // Three of the rows carry the accuracies 14 and 2 or 2.1, which fall on either side of the
  // limit: a figure of exactly 10 is still accepted.
  const Row rows[] = {
      {"good", true, 1, 0.5, 0.5, false},
      {"quality exactly at the limit", true, 1, 14, 2, false},
      {"quality just above the limit", true, 1, 14, 2.1, true},
      {"selection digit 0", true, 0, 0.3, 0.3, true},
      {"any other digit keeps it", true, 7, 0.3, 0.3, false},
      {"not discarding: digit 0 kept", false, 0, 0.3, 0.3, false},
      {"not discarding: poor kept", false, 1, 999, 999, false},
      {"a good observation from a spacecraft", true, 1, 0.5, 0.5, true, Observer::SPACECRAFT},
      {"a poor one from a spacecraft, once", true, 0, 99, 99, true, Observer::SPACECRAFT},
      {"not discarding: spacecraft kept", false, 1, 0.5, 0.5, false, Observer::SPACECRAFT},
      {"a roving observer is on the Earth", true, 1, 0.5, 0.5, false, Observer::ROVING},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    OpticalRecord record = with_accuracies(row.ra, row.dec);
    record.selected = static_cast<std::int16_t>(row.selected);
    record.observer = row.observer;
    record.jd = 2453019.75;
    reject_if_poor(record, quality_figure(record), row.discardPoor);
    // The date keeps its size and changes only its sign. The record with digit 0, poor quality and
    // a spacecraft meets three conditions at once; negating once for each of two conditions would
    // make it look accepted again.
    EXPECT_EQ(row.rejected ? -2453019.75 : 2453019.75, record.jd);
  }
}

OpticalRecord with_residuals(double jd, double ra, double dec) {
  OpticalRecord record;
  record.jd = jd;
  record.raResidual = ra;
  record.decResidual = dec;
  return record;
}

std::string report_of(const ResidualSums& sums) {
  StringSink sink;
  OutputChannel screen = OutputChannel::for_console(sink, "\n");
  write_report(screen, sums);
  return sink.text;
}

TEST(ResidualSums, AcceptedObservationsGiveTheThreeRmsLines) {
  ResidualSums sums;
  sums.add(with_residuals(2453019.75, 0.3, -0.4));
  sums.add(with_residuals(-2453019.75, 50, 50));  // rejected: not counted
  sums.add(with_residuals(2453020.75, -0.5, 1.2));
  // 0.09 + 0.25 in RA and 0.16 + 1.44 in declination; the rejected record would have added 2500 to
  // each.
  EXPECT_NEAR(0.34, sums.sumRa, 1e-15);
  EXPECT_NEAR(1.6, sums.sumDec, 1e-15);
  EXPECT_NEAR(1.94, sums.sumBoth, 1e-15);
  EXPECT_EQ(2, sums.count);
  // The roots of 0.34 / 2, 1.6 / 2 and 1.94 / 2: the third line also divides by the number of
  // observations, not of residuals.
  EXPECT_EQ(
      "RMS in RA =    0.412\n"
      "RMS in DEC =   0.894\n"
      "Angular RMS =  0.985\n",
      report_of(sums));
}

TEST(ResidualSums, OnlyAPositiveDateCounts) {
  // The sign of the date is the mark of a rejected observation, so a date of
  // 0 or below is never counted.
  ResidualSums sums;
  // Zero has no sign to negate, so the test in add is for a date above 0.
  sums.add(with_residuals(0, 1, 1));
  sums.add(with_residuals(-1.5, 1, 1));
  EXPECT_EQ(0, sums.count);
  EXPECT_EQ(0.0, sums.sumBoth);
}

TEST(ResidualSums, AnObservationWithoutResidualsInItsFileIsNotCounted) {
  ResidualSums sums;
  OpticalRecord none = with_residuals(2451545.0, 0, 0);
  none.hasResiduals = false;
  sums.add(none);
  EXPECT_EQ(0, sums.count);
  // Also shows that hasResiduals is true unless a decoder clears it, since with_residuals does not
  // set it.
  sums.add(with_residuals(2451545.0, 0.3, -0.4));
  EXPECT_EQ(1, sums.count);
  // Written in the order in which add sums the squares, so that the rounding agrees.
  EXPECT_EQ(0.3 * 0.3 + -0.4 * -0.4, sums.sumBoth);
}

TEST(ResidualSums, NoAcceptedObservationShowsNotAvailable) {
  // With a count of 0 the report must not divide: 0 / 0 would give no number.
  EXPECT_EQ(
      "RMS in RA =      n/a\n"
      "RMS in DEC =     n/a\n"
      "Angular RMS =    n/a\n",
      report_of(ResidualSums{}));
}

TEST(ResidualSums, LargeRmsOverflowsItsField) {
  ResidualSums sums;
  sums.add(with_residuals(1, 123.4, 0));
  // sqrt(123.4^2) needs 3 positions before the point, the mask has 2.
  EXPECT_EQ(
      "RMS in RA =   %123.400\n"
      "RMS in DEC =   0.000\n"
      "Angular RMS = %123.400\n",
      report_of(sums));
}

}  // namespace
