// For tests of the decoding of observations: lines built field by field, and
// records compared field by field.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "observation_records.h"

/// A line of `length` blanks with each text placed from its 1-based column.
inline std::string line_with(int length,
                             std::initializer_list<std::pair<int, std::string>> fields) {
  std::string line(length, ' ');
  for (const auto& [column, text] : fields) line.replace(column - 1, text.size(), text);
  return line;
}

/// Expects every field a decoder fills to be the same, exactly.
inline void expect_same(const OpticalRecord& expected, const OpticalRecord& got) {
  EXPECT_EQ(expected.number, got.number);
  EXPECT_EQ(expected.jd, got.jd);
  EXPECT_EQ(expected.ra, got.ra);
  EXPECT_EQ(expected.dec, got.dec);
  EXPECT_EQ(expected.raAccuracy, got.raAccuracy);
  EXPECT_EQ(expected.decAccuracy, got.decAccuracy);
  EXPECT_EQ(expected.raResidual, got.raResidual);
  EXPECT_EQ(expected.decResidual, got.decResidual);
  EXPECT_EQ(expected.station, got.station);
  EXPECT_EQ(expected.codeInTable, got.codeInTable);
  EXPECT_EQ(expected.selected, got.selected);
  EXPECT_EQ(expected.observer, got.observer);
}

/// Expects every field a decoder fills to be the same, exactly.
inline void expect_same(const RadarRecord& expected, const RadarRecord& got) {
  EXPECT_EQ(expected.kind, got.kind);
  EXPECT_EQ(expected.jd, got.jd);
  EXPECT_EQ(expected.value, got.value);
  EXPECT_EQ(expected.sign, got.sign);
  EXPECT_EQ(expected.scaledAccuracy, got.scaledAccuracy);
  EXPECT_EQ(expected.station1, got.station1);
  EXPECT_EQ(expected.station2, got.station2);
}
