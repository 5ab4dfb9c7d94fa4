// Fuzz target: loading OBSCODES.DIS (ObservatoryTable). Whatever loads, every
// lookup gives what a scan of the entries in file order gives: the first
// entry with the same 3 bytes, else the last entry whose code is "500", else
// entry 0.
#include <string>

#include "fuzz_support.h"
#include "input_file.h"
#include "observatory_table.h"

namespace {

int scanned_entry(const ObservatoryTable& table, std::string_view code) {
  int fallback = 0;
  for (int i = 0; i < table.size(); ++i) {
    if (equal(table.entry(i).code, "500")) fallback = i;
  }
  if (code.size() != 3) return fallback;
  for (int i = 0; i < table.size(); ++i) {
    if (equal(table.entry(i).code, code)) return i;
  }
  return fallback;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content = fuzz::as_text(data, size);
  InputFile file{std::string(content)};
  ObservatoryTable table;
  const int error = thrown_error_number([&] { table.load(file); });
  fuzz::check(
      error == 0 || error == INPUT_PAST_END || error == OVERFLOW_ERROR || error == TYPE_MISMATCH,
      "the load fails only at the end of the file or on a number");
  fuzz::check(table.size() <= static_cast<int>(size) + 1, "no more records than lines");

  for (int i = 0; i < table.size(); ++i) {
    const std::string code(table.entry(i).code.view());
    fuzz::check(table.find_entry(code) == scanned_entry(table, code), "the lookup of a code",
                fuzz::shown(code));
  }
  // Codes that need not be in the table: every 1 to 4 bytes of the file.
  for (std::size_t at = 0; at + 1 <= size && at < 64; ++at) {
    for (std::size_t length = 1; length <= 4 && at + length <= size; ++length) {
      const std::string_view code = content.substr(at, length);
      fuzz::check(table.find_entry(code) == scanned_entry(table, code), "the lookup of a text",
                  fuzz::shown(code));
    }
  }
  fuzz::check(table.default_entry() == scanned_entry(table, ""), "the default entry");
  return 0;
}
