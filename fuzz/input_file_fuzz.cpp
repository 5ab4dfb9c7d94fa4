// Fuzz target: whole-line and field reading (InputFile). The first byte
// chooses lines or a mix of field reads; the rest is the file.
//  - The same bytes read from memory and from a file on disk, where the
//    file's first 64 KiB block ends inside them, give the same results.
//  - Nothing after a 0x1A is read; no line holds CR or 0x00; the lines,
//    without line feeds, are the bytes of the file without CR, LF and 0x00.
//  - A read that finds the file not at its end never fails with "Input past
//    end of file"; one at the end always does; every read moves on.
//  - A look ahead across the end of the first block shows the bytes that
//    follow, up to a 0x1A, and the reads after it give the same results.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "input_file.h"
#include "platform.h"

namespace {

constexpr std::size_t BLOCK = 64 * 1024;  // what InputFile reads from a file at once

// The results of a series of reads, written down as one text.
struct Trace {
  std::string text;
  std::vector<std::string> lines;  // from read_line, in order
};

// A file on disk that holds the bytes of each run in turn.
const std::string& scratch_file() {
  static const std::string name = [] {
    char pattern[] = "/tmp/input_file_fuzz_XXXXXX";
    const int file = mkstemp(pattern);
    if (file >= 0) close(file);
    return std::string(pattern);
  }();
  return name;
}

std::unique_ptr<InputFile> on_disk(const std::string& bytes) {
  const int file = open(scratch_file().c_str(), O_WRONLY | O_TRUNC);
  fuzz::check(
      file >= 0 && write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
      "write the scratch file");
  close(file);
  return std::make_unique<InputFile>(platform::open_for_reading(scratch_file()));
}

// Reads the whole file by `plan` (0 line, 1 text field, 2 number field, 3 the
// end test), checking each step, and writes down what came back.
Trace read_all(InputFile& file, std::uint8_t plan, std::size_t size) {
  Trace trace;
  std::uint32_t state = plan * 2654435761u + 1;
  for (std::size_t step = 0; step <= 4 * size + 8; ++step) {
    const bool atEnd = file.at_end();
    state = state * 1103515245u + 12345u;
    const int kind = plan % 2 == 0 ? 0 : static_cast<int>((state >> 16) % 4);
    std::string line;
    std::string text;
    double number = 0;
    const int error = thrown_error_number([&] {
      switch (kind) {
        case 0:
          file.read_line(line);
          break;
        case 1:
          text = file.read_text_field();
          break;
        case 2:
          number = file.read_number_field();
          break;
        default:
          break;
      }
    });
    if (kind == 3) continue;
    if (atEnd) {
      fuzz::check(error == INPUT_PAST_END, "a read at the end is Input past end of file");
      fuzz::check(file.at_end(), "the end stays");
      return trace;
    }
    fuzz::check(error == 0 || (kind == 2 && (error == OVERFLOW_ERROR || error == TYPE_MISMATCH)),
                "a read before the end fails only on a number");
    trace.text += std::to_string(kind) + ":" + std::to_string(error) + ":";
    if (kind == 0) {
      fuzz::check(line.find_first_of(std::string("\r\0\x1A", 3)) == std::string::npos,
                  "no CR, 0x00 or 0x1A in a line", fuzz::shown(line));
      trace.lines.push_back(line);
      trace.text += line;
    } else if (kind == 1) {
      trace.text += text;
    } else if (error == 0) {
      fuzz::check(std::isfinite(number), "a finite number");
      char digits[40];
      std::snprintf(digits, sizeof digits, "%a", number);
      trace.text += digits;
    }
    trace.text += '\n';
  }
  fuzz::check(false, "the reads come to the end");
  return trace;
}

std::string without(std::string_view bytes, std::string_view dropped) {
  std::string kept;
  for (const char c : bytes) {
    if (dropped.find(c) == std::string_view::npos) kept += c;
  }
  return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t plan = data[0];
  const std::string content(fuzz::as_text(data + 1, size - 1));

  InputFile inMemory(content);
  const Trace trace = read_all(inMemory, plan, content.size());

  if (plan % 2 == 0) {
    const std::string beforeEnd = content.substr(0, content.find('\x1A'));
    std::string joined;
    for (const std::string& line : trace.lines) joined += line;
    fuzz::check(without(joined, "\n") == without(beforeEnd, std::string("\r\n\0", 3)),
                "the lines hold every byte but the line ends and 0x00", fuzz::shown(content));
  }

  // The same bytes on disk, after a first line that ends within the last
  // 256 bytes of the first block, so that the block ends inside them.
  const std::size_t padding = BLOCK - 2 - plan;
  const std::string firstLine(padding, 'x');
  std::unique_ptr<InputFile> onDisk = on_disk(firstLine + "\r\n" + content);
  std::string line;
  onDisk->read_line(line);
  fuzz::check(line == firstLine, "the first line on disk");
  const Trace fromDisk = read_all(*onDisk, plan, content.size());
  fuzz::check(fromDisk.text == trace.text, "the same reads from memory and from disk",
              fuzz::shown(content));

  // Again, looking ahead first by up to a block and a half.
  std::unique_ptr<InputFile> lookedAt = on_disk(firstLine + "\r\n" + content);
  lookedAt->read_line(line);
  const std::size_t wanted = 1 + plan * 389u;
  const std::string shown(lookedAt->look_ahead(wanted));
  fuzz::check(shown == content.substr(0, std::min(wanted, content.find('\x1A'))),
              "the look ahead shows the next bytes", fuzz::shown(content));
  fuzz::check(read_all(*lookedAt, plan, content.size()).text == trace.text,
              "the same reads after a look ahead", fuzz::shown(content));
  return 0;
}
