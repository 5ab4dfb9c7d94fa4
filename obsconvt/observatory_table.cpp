// The observatory table: loading and code lookup.
#include "observatory_table.h"

namespace {

constexpr std::string_view DEFAULT_CODE = "500";  // the geocentre

}  // namespace

void ObservatoryTable::load(InputFile& file) {
  while (!file.at_end()) {
    Observatory observatory;
    observatory.code.assign(file.read_text_field());
    observatory.site1 = file.read_number_field();
    observatory.site2 = file.read_number_field();
    observatory.site3 = file.read_number_field();
    // Taken before the push_back below, so it is the position this row is about to get.
    const int index = static_cast<int>(entries_.size());
    if (equal(observatory.code, DEFAULT_CODE)) defaultEntry_ = index;
    // try_emplace leaves an index already stored, so of several rows with one code the first is
    // found; later ones still take a place in entries_.
    firstIndex_.try_emplace(std::string(observatory.code.view()), index);
    entries_.push_back(observatory);
  }
}

// An unknown code gives the default entry's index instead of an error.
int ObservatoryTable::find_entry(std::string_view code) const {
  const auto found = firstIndex_.find(std::string(code));
  return found == firstIndex_.end() ? defaultEntry_ : found->second;
}

const Observatory& ObservatoryTable::entry(int index) const {
  static const Observatory NO_OBSERVATORY;
  // Both -1 and size() end here; the static entry keeps the returned reference valid.
  if (index < 0 || index >= size()) return NO_OBSERVATORY;
  return entries_[index];
}
