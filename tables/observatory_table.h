// The observatory table: three site constants for each observatory code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input_file.h"
#include "text.h"

/// Characters of an observatory code.
constexpr std::size_t CODE_LENGTH = 3;

/// One observatory: its 3-character code and its site constants in file order.
struct Observatory {
  FixedText<CODE_LENGTH> code;
  double site1 = 0;
  double site2 = 0;
  double site3 = 0;
};

/// The observatories of OBSCODES.DIS in file order, with any number of records.
class ObservatoryTable {
 public:
  /// Reads records (a text field, then three number fields) until the end
  /// test is true. The code is cut or blank-padded to 3 characters. The last
  /// record whose code is "500" becomes the default entry (0 when none is).
  /// Throws RunError 62 when the file ends inside a record.
  void load(InputFile& file);

  /// Index of the first entry whose code equals `code` exactly (same length,
  /// same bytes, trailing blanks and case count), or the default entry when
  /// none does. A text that is not 3 characters long never matches.
  int find_entry(std::string_view code) const;
  /// Index of the first entry whose code equals `code` exactly, or -1 when
  /// none does.
  int find_code(std::string_view code) const;

  /// The entry at `index`. An empty table answers every index with an entry
  /// of blanks and zeros, as the default entry 0 of a table with no records.
  const Observatory& entry(int index) const;

  int size() const { return static_cast<int>(entries_.size()); }
  int default_entry() const { return defaultEntry_; }

 private:
  std::vector<Observatory> entries_;
  // Code (its three bytes as one number) -> index of its first entry: the
  // same answer as a scan in file order.
  std::unordered_map<std::uint32_t, int> firstIndex_;
  int defaultEntry_ = 0;
};
