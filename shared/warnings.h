// The warnings of a run: one line on standard error for each kind of trouble
// the run met and went past, after the run's report, and the exit status that
// --strict gives them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

/// The option that makes a run that gave a warning end with WARNING_STATUS.
inline constexpr std::string_view STRICT_OPTION = "--strict";
/// Exit status of a run that ended normally and gave a warning, under --strict.
constexpr int WARNING_STATUS = 1;

/// How many times each name (an observatory code, say) was met.
class NameCounts {
 public:
  /// At most this many names are listed.
  static constexpr std::size_t LISTED = 5;

  void add(std::string_view name);
  /// All that were added.
  long long total() const { return total_; }
  /// How many different names.
  std::size_t names() const { return counts_.size(); }
  /// Each name and its count, the most frequent first (names met as often
  /// in the order they were first met): "X05 9, W84 3, Z99 2"; after LISTED
  /// names ", ...". A name that is empty or holds a blank is shown in single
  /// quotes ("' 52' 22"), so that it can be seen.
  std::string listing() const;

 private:
  std::unordered_map<std::string, std::size_t> places_;  // name -> its place in counts_
  std::vector<std::pair<std::string, long long>> counts_;
  long long total_ = 0;
};

/// Lines of a file that share a trouble: how many, and the first ones.
class LineNumbers {
 public:
  /// At most this many line numbers are kept and listed.
  static constexpr std::size_t LISTED = 5;

  /// Adds the line numbered `number` (1 for the first line of the file).
  void add(long long number);
  long long count() const { return count_; }
  /// "line 7", or "lines 7, 9, 12"; after LISTED numbers ", ...".
  std::string listing() const;

 private:
  std::vector<long long> first_;
  long long count_ = 0;
};

/// The count and the noun that fits it: "1 observation", "3 observations".
std::string counted(long long count, std::string_view one, std::string_view many);

/// The warnings of one run, in the order they were added.
class Warnings {
 public:
  /// `program` names the program in each line, e.g. "obsconvt".
  explicit Warnings(std::string_view program) : program_(program) {}

  /// Adds a warning, `text` without the program's name and without a line end.
  void add(std::string_view text);
  bool empty() const { return lines_.empty(); }
  /// Each warning as it is written: the program's name, ": " and the text.
  const std::vector<std::string>& lines() const { return lines_; }
  /// Writes each line with a line end on standard error.
  void write() const;
  /// The exit status of the run that ended normally with these warnings:
  /// WARNING_STATUS when `strict` and any was given, else 0.
  int exit_status(bool strict) const { return strict && !empty() ? WARNING_STATUS : 0; }

 private:
  std::string program_;
  std::vector<std::string> lines_;
};
