// Text operations.
#include "text.h"

#include <algorithm>

#include "run_error.h"

// Cuts, trims, quotes and capitalises byte strings. The cutting functions return views into the
// caller's bytes, which must outlive them, while quoted and upper return new strings. Negative
// arguments throw before the cast to an unsigned size could make them huge.
std::string_view substring(std::string_view text, int start, int length) {
  if (start < 1 || length < 0) throw RunError(ILLEGAL_FUNCTION_CALL);
  const std::size_t first = static_cast<std::size_t>(start) - 1;
  // Beyond the end, substr would throw std::out_of_range.
  if (first >= text.size()) return {};
  return text.substr(first, static_cast<std::size_t>(length));
}

std::string_view left(std::string_view text, int count) {
  if (count < 0) throw RunError(ILLEGAL_FUNCTION_CALL);
  return text.substr(0, static_cast<std::size_t>(count));
}

std::string_view right(std::string_view text, int count) {
  if (count < 0) throw RunError(ILLEGAL_FUNCTION_CALL);
  const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(count));
  return text.substr(text.size() - kept);
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  // A kept byte exists, so this search succeeds: "  a b  " gives first 2, last 4, length 3.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string quoted(std::string_view text) {
  std::string result = "'";
  result += text;
  result += '\'';
  return result;
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}
