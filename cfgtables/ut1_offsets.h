// UT1 - UTC: the IERS EOP series read, DUT1.DAT written.
#pragma once

#include <string>
#include <vector>

#include "calendar.h"
#include "source_text.h"

/// UT1 - UTC in seconds at 0 h UTC of a day.
struct Ut1Row {
  double jd = 0;
  CalendarDate date;
  double ut1MinusUtc = 0;
  int line = 0;  // of the source
};

enum class EopFormat { IERS_C04, IERS_FINALS };

/// What an EOP source holds.
struct EopSource {
  EopFormat format = EopFormat::IERS_C04;
  std::vector<Ut1Row> rows;  // oldest first, as published
  int rowsWithoutValue = 0;  // finals2000A.all days with no UT1 - UTC yet
};

/// Reads IERS EOP 14 C04 (a header, then rows of year, month, day, MJD and
/// twelve numbers, UT1 - UTC the third of them) or finals2000A.all (fixed
/// columns: MJD at 8-15, flag I or P at 58, Bulletin A UT1 - UTC at 59-68,
/// Bulletin B UT1 - UTC at 155-165 where the row has one), told apart by
/// their first row. A finals row takes its Bulletin B value where it has one
/// (the final value), else Bulletin A (final or predicted); rows without
/// either, as the future days at the file's end, are counted and left out.
/// Every row must be whole (a last row without a line end as wide as a row:
/// 155 columns in C04, 185 in finals2000A.all), its date must match its MJD,
/// the dates must rise and UT1 - UTC must be below 1 s in size. The value is taken as the source
/// gives it, so the 1 s jump at a leap second stays. Throws ToolError naming
/// the first line that breaks a rule, or line 1 when the file holds no row.
EopSource read_eop(const SourceText& source);

/// Which rows go into DUT1.DAT.
struct Dut1Choice {
  bool quarterly = false;  // only January, April, July and October 1
  int fromYear = 0;        // only rows of this year and later; 0 for all
};

/// The rows that `choice` keeps, in the order given.
std::vector<Ut1Row> choose_rows(const std::vector<Ut1Row>& rows, const Dut1Choice& choice);

/// The text of DUT1.DAT: the rows newest first, each "2459853.5  -0.0049041"
/// and CR LF, whatever order `rows` have.
std::string dut1_table(const std::vector<Ut1Row>& rows);
