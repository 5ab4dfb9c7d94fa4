// The observatory table: loading and code lookup.
#include "observatory_table.h"

#include <cstdint>

namespace {

// Loading appends each record to a vector and enters its code in a hash index. A lookup turns a
// code into a position through that index, and entry() turns the position into a record. find_code
// reports a miss as -1, which find_entry replaces with the default entry.
constexpr std::string_view DEFAULT_CODE = "500";  // the geocentre

// The three bytes of a code as one number, for the index.
std::uint32_t code_key(std::string_view code) {
  // Needs at least three characters. Going through unsigned char keeps a byte of 0x80 or more from
  // sign-extending over its neighbours; "500" gives 0x353030.
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 8 |
         static_cast<unsigned char>(code[2]);
}

}  // namespace

void ObservatoryTable::load(InputFile& file) {
  while (!file.at_end()) {
    Observatory observatory;
    observatory.code.assign(file.read_text_field());
    observatory.site1 = file.read_number_field();
    observatory.site2 = file.read_number_field();
    observatory.site3 = file.read_number_field();
    const int index = static_cast<int>(entries_.size());
    if (equal(observatory.code, DEFAULT_CODE)) defaultEntry_ = index;
    // try_emplace leaves a key that is already there alone, so a repeated code keeps its first
    // index, whereas the default above moves to the latest "500".
    firstIndex_.try_emplace(code_key(observatory.code), index);
    entries_.push_back(observatory);
  }
}

int ObservatoryTable::find_entry(std::string_view code) const {
  const int found = find_code(code);
  return found < 0 ? defaultEntry_ : found;
}

int ObservatoryTable::find_code(std::string_view code) const {
  // Must come before code_key, which reads three bytes without checking.
  if (code.size() != CODE_LENGTH) return -1;
  const auto found = firstIndex_.find(code_key(code));
  return found == firstIndex_.end() ? -1 : found->second;
}

const Observatory& ObservatoryTable::entry(int index) const {
  static const Observatory NO_OBSERVATORY;
  if (index < 0 || index >= size()) return NO_OBSERVATORY;
  return entries_[index];
}
