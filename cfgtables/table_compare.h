// A new table compared with the one it replaces: what each holds, and what
// the new one would lose.
#pragma once

#include <optional>
#include <string>
#include <vector>

/// The three tables.
enum class TableKind { LEAPSECS, DUT1, OBSCODES };

/// DUT1 rows further apart than this leave a hole where the old table had a
/// row: OBSCONVT's UT1-UTC drifts tenths of a second over such a gap.
constexpr double DUT1_GAP_LIMIT_DAYS = 31;

/// How a new table differs from the table in place.
struct TableChange {
  std::string before;                // what the table in place holds, as check sums it up
  std::string after;                 // the same for the new table
  std::vector<std::string> details;  // for codes: those added, removed, with other constants
  std::string lost;                  // what the new table loses; empty when nothing
};

/// Compares two tables of one kind, given their bytes, each read line by
/// line as check reads it (lines that are not rows are left out and
/// counted). A table loses:
/// - LEAPSECS.DAT: a row from 1972 on (a leap second: its date and TAI-UTC)
///   that the new table does not hold;
/// - DUT1.DAT: a part of the old table's range (a later first row, an earlier
///   last one), or a gap of more than DUT1_GAP_LIMIT_DAYS between two new
///   rows with an old row inside it;
/// - OBSCODES.DIS: a code that the new table does not hold.
TableChange compare_tables(TableKind kind, const std::string& before, const std::string& after);

/// The Julian Date of the latest row of a time-scale table's bytes; none
/// when no line holds a row.
std::optional<double> latest_row_date(const std::string& table);
