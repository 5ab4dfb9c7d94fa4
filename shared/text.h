// Text operations.
// Texts are byte strings; positions count from 1; comparisons are byte by byte.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

/// The `length` characters of `text` from position `start` (1-based): empty
/// when `start` lies past the end, the rest of the text when `length` runs
/// past it. Throws RunError 5 for `start` below 1 or a negative `length`.
std::string_view substring(std::string_view text, int start, int length);
/// The first (last) `count` characters, or the whole text when it is shorter.
/// Throws RunError 5 for a negative count.
std::string_view left(std::string_view text, int count);
std::string_view right(std::string_view text, int count);
/// `text` without the bytes of `blanks` at its start and at its end.
std::string_view trimmed(std::string_view text, std::string_view blanks);
/// `text` in single quotes, as messages name a file: 'text'.
std::string quoted(std::string_view text);
/// "a" to "z" become capitals; every other byte stays.
std::string upper(std::string_view text);
/// Same length and same bytes; case matters.
inline bool equal(std::string_view a, std::string_view b) { return a == b; }

/// A text of exactly N characters: a longer text is cut on assignment, a
/// shorter one padded with blanks on the right.
template <std::size_t N>
class FixedText {
 public:
  FixedText() { std::memset(chars_, ' ', N); }
  FixedText(std::string_view text) { assign(text); }  // NOLINT: assignment is the point
  void assign(std::string_view text) {
    const std::size_t kept = text.size() < N ? text.size() : N;
    if (kept > 0) std::memcpy(chars_, text.data(), kept);
    std::memset(chars_ + kept, ' ', N - kept);
  }
  std::string_view view() const { return std::string_view(chars_, N); }
  operator std::string_view() const { return view(); }  // NOLINT

 private:
  char chars_[N];
};
