// The warnings of a run, their counts and lists, and standard error.
#include "warnings.h"

#include <algorithm>
#include <cstdio>

#include "text.h"

// Keeps places_ and counts_ in step: a name's value in places_ is its index in counts_, so entries
// there may not be moved or removed.
void NameCounts::add(std::string_view name) {
  ++total_;
  // try_emplace leaves a known name's place alone, so the size is stored only for a new name, just
  // before its entry is appended at that index. Z99, X05, Z99 get places 0, 1 and 0 again.
  const auto [place, added] = places_.try_emplace(std::string(name), counts_.size());
  if (added) {
    counts_.emplace_back(std::string(name), 1);
  } else {
    ++counts_[place->second].second;
  }
}

std::string NameCounts::listing() const {
  // Sorts a copy, since reordering counts_ itself would make the places wrong for a later add.
  std::vector<std::pair<std::string, long long>> order = counts_;
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (std::size_t i = 0; i < order.size() && i < LISTED; ++i) {
    if (i > 0) text += ", ";
    const std::string& name = order[i].first;
    const bool inQuotes = name.empty() || name.find(' ') != std::string::npos;
    text += inQuotes ? quoted(name) : name;
    text += ' ';
    text += std::to_string(order[i].second);
  }
  if (order.size() > LISTED) text += ", ...";
  return text;
}

void LineNumbers::add(long long number) {
  ++count_;
  if (first_.size() < LISTED) first_.push_back(number);
}

std::string LineNumbers::listing() const {
  std::string text = count_ == 1 ? "line " : "lines ";
  for (std::size_t i = 0; i < first_.size(); ++i) {
    if (i > 0) text += ", ";
    text += std::to_string(first_[i]);
  }
  // first_ stops growing at LISTED while count_ goes on: seven lines give 7 > 5 and the dots,
  // exactly five give none.
  if (count_ > static_cast<long long>(first_.size())) text += ", ...";
  return text;
}

std::string counted(long long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

void Warnings::add(std::string_view text) { lines_.push_back(program_ + ": " + std::string(text)); }

void Warnings::write() const {
  for (const std::string& line : lines_) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
}
