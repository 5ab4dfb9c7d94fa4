// Comparing a new table with the one in place.
#include "table_compare.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "calendar.h"
#include "table_reading.h"

namespace {

constexpr double FIRST_STEP_JD = 2441317.5;  // 1972 January 1: TAI - UTC steps from here on
constexpr std::size_t SHOWN_ITEMS = 5;       // items of a list named, the rest counted

// "a, b, c, d, e and 3 more".
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < SHOWN_ITEMS; ++i) {
    if (i > 0) text += ", ";
    text += items[i];
  }
  if (items.size() > SHOWN_ITEMS)
    text += " and " + std::to_string(items.size() - SHOWN_ITEMS) + " more";
  return text;
}

// `summary` is called only when there is at least one row. Lines that could not be read are
// counted behind it, so a file of two bad lines gives "no rows; 2 lines that are not rows".
template <typename Row>
std::string summary_of(const RowLines<Row>& table,
                       std::string (*summary)(const std::vector<Row>&)) {
  std::string text = table.rows.empty() ? std::string("no rows") : summary(table.rows);
  if (!table.bad.empty()) {
    text +=
        "; " + count_text(table.bad.size(), "line that is not a row", "lines that are not rows");
  }
  return text;
}

// Works on its own copy, so the caller's rows keep the order of the file. The stable sort leaves
// rows of the same date in that order too.
std::vector<TimeRow> oldest_first(std::vector<TimeRow> rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TimeRow& a, const TimeRow& b) { return a.date < b.date; });
  return rows;
}

// A step is kept only if both its date and its value are found again. If 2006-01-01 has 33 s in
// the old table and 32 s in the new one, it is named as lost. An empty result means nothing is
// lost.
std::string lost_leap_seconds(const std::vector<TimeRow>& before,
                              const std::vector<TimeRow>& after) {
  std::set<std::pair<double, double>> kept;
  for (const TimeRow& row : after) kept.emplace(row.date, row.value);
  std::set<std::pair<double, double>> named;
  std::vector<std::string> lost;
  for (const TimeRow& row : oldest_first(before)) {
    const std::pair<double, double> step(row.date, row.value);
    // The insert must come last: it records the step as named, which is right only for one that
    // passed the other two tests. It also keeps a row that stands twice in the old table from
    // being named twice.
    if (row.date < FIRST_STEP_JD || kept.count(step) || !named.insert(step).second) continue;
    lost.push_back(date_text(row.date) + " (TAI-UTC " + seconds_text(row.value) + ")");
  }
  if (lost.empty()) return {};
  return (lost.size() == 1 ? "the leap second of " : "the leap seconds of ") + listed(lost);
}

// Compares the time covered, not row with row: an earlier start, a later end, and old rows that
// fall into wide gaps of the new table. Changed values are not reported.
std::string lost_ut1_rows(const std::vector<TimeRow>& beforeRows,
                          const std::vector<TimeRow>& afterRows) {
  if (beforeRows.empty()) return {};
  const std::vector<TimeRow> before = oldest_first(beforeRows);
  const std::vector<TimeRow> after = oldest_first(afterRows);
  std::vector<std::string> lost;
  // Has to come before the calls of front() and back(), which need at least one row.
  if (after.empty()) return "every row";
  if (after.front().date > before.front().date) {
    lost.push_back("the rows before " + date_text(after.front().date) +
                   " (the table in place starts " + date_text(before.front().date) + ")");
  }
  if (after.back().date < before.back().date) {
    lost.push_back("the rows after " + date_text(after.back().date) + " (the table in place ends " +
                   date_text(before.back().date) + ")");
  }
  std::size_t gaps = 0;
  for (std::size_t i = 1; i < after.size(); ++i) {
    const double from = after[i - 1].date, to = after[i].date;
    if (to - from <= DUT1_GAP_LIMIT_DAYS) continue;
    // Both ends are excluded, since the new table has rows on those dates.
    const auto inside = std::count_if(before.begin(), before.end(), [&](const TimeRow& row) {
      return row.date > from && row.date < to;
    });
    // The increment runs only when old rows lie in the gap, so `gaps` counts just the gaps that
    // lose something. The first is described and the others are only counted.
    if (inside == 0 || gaps++ > 0) continue;
    lost.push_back(count_text(static_cast<std::size_t>(inside), "row", "rows") + " between " +
                   date_text(from) + " and " + date_text(to) + ", where the new rows are " +
                   count_text(static_cast<std::size_t>(std::lround(to - from)), "day", "days") +
                   " apart");
  }
  // Nothing is added to `lost` after the first gap, so back() is that gap's text. With three such
  // gaps it ends in "(and rows in 2 more gaps)".
  if (gaps > 1)
    lost.back() += " (and rows in " + count_text(gaps - 1, "more gap", "more gaps") + ")";
  std::string text;
  for (const std::string& part : lost) text += (text.empty() ? "" : "; ") + part;
  return text;
}

// Only lines that read as rows are compared. A bad line of the old table shows up in its summary
// but never as a loss.
void compare_time_tables(TableKind kind, const std::string& beforeBytes,
                         const std::string& afterBytes, TableChange& change) {
  const RowLines<TimeRow> before = time_lines(split_table(beforeBytes));
  const RowLines<TimeRow> after = time_lines(split_table(afterBytes));
  const auto summary = kind == TableKind::LEAPSECS ? leapsecs_summary : dut1_summary;
  change.before = summary_of(before, summary);
  change.after = summary_of(after, summary);
  change.lost = kind == TableKind::LEAPSECS ? lost_leap_seconds(before.rows, after.rows)
                                            : lost_ut1_rows(before.rows, after.rows);
}

// Each code's first row, as OBSCONVT finds it.
std::map<std::string, const CodeRow*> first_rows(const std::vector<CodeRow>& rows) {
  std::map<std::string, const CodeRow*> first;
  // emplace leaves an existing entry alone, so a repeated code keeps its first row. The map points
  // into `rows`, which must outlive it and not be changed meanwhile.
  for (const CodeRow& row : rows) first.emplace(row.code, &row);
  return first;
}

void compare_code_tables(const std::string& beforeBytes, const std::string& afterBytes,
                         TableChange& change) {
  // Kept in named variables to the end of the function, because the maps `old` and `now` hold
  // pointers to their rows.
  const RowLines<CodeRow> before = code_lines(split_table(beforeBytes));
  const RowLines<CodeRow> after = code_lines(split_table(afterBytes));
  change.before = summary_of(before, obscodes_summary);
  change.after = summary_of(after, obscodes_summary);
  const std::map<std::string, const CodeRow*> old = first_rows(before.rows);
  const std::map<std::string, const CodeRow*> now = first_rows(after.rows);
  std::vector<std::string> added, removed, changed;
  // The map runs in order of the codes, so the lists come out sorted whatever the order of the
  // lines.
  for (const auto& [code, row] : now) {
    const auto found = old.find(code);
    if (found == old.end()) {
      added.push_back(code);
    } else if (!std::equal(std::begin(row->site), std::end(row->site),
                           std::begin(found->second->site))) {
      changed.push_back(code);
    }
  }
  for (const auto& [code, row] : old) {
    if (!now.count(code)) removed.push_back(code);
  }
  if (!added.empty())
    change.details.push_back(count_text(added.size(), "code", "codes") +
                             " added: " + listed(added));
  if (!removed.empty())
    change.details.push_back(count_text(removed.size(), "code", "codes") +
                             " removed: " + listed(removed));
  if (!changed.empty())
    change.details.push_back(count_text(changed.size(), "code", "codes") +
                             " with other constants: " + listed(changed));
  // Has to follow the three lists. Tables that differ only in the order of their codes, or in
  // later repeats of a code, also end up here.
  if (change.details.empty()) change.details.push_back("the same codes with the same constants");
  // Only removed codes count as a loss; other constants for a code are told in the details alone.
  if (!removed.empty()) {
    change.lost =
        count_text(removed.size(), "code", "codes") + " of the table in place: " + listed(removed);
  }
}

}  // namespace

TableChange compare_tables(TableKind kind, const std::string& before, const std::string& after) {
  TableChange change;
  if (kind == TableKind::OBSCODES) {
    compare_code_tables(before, after, change);
  } else {
    compare_time_tables(kind, before, after, change);
  }
  return change;
}

// The rows may stand in any order. Nothing is returned both for an empty table and for one in
// which no line reads as a row, so newest_row gets at least one.
std::optional<double> latest_row_date(const std::string& table) {
  const RowLines<TimeRow> rows = time_lines(split_table(table));
  if (rows.rows.empty()) return std::nullopt;
  return newest_row(rows.rows).date;
}
