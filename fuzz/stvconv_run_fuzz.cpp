// Fuzz target: a whole STVCONV run over a file system in memory. Byte 0
// chooses a fault for a second run, bytes 1-2 where it strikes; the rest is
// the TrackStar file or the Horizons table (LEAPSECS.DAT lies where the
// table search looks from /work).
//  - The input file is never changed. A run ends normally, or with Overflow
//    or Type mismatch from a field, or with Input past end of file when the
//    last line of a TrackStar file has no line end and stops before column
//    87 (vz): then the .POS file holds the lines before it and no end line;
//    a Horizons table also with Bad file mode (refused, nothing written) or
//    Input past end of file (cut short).
//  - A normal end leaves a .POS file of the three header lines, one body
//    line per input line (per epoch of a Horizons table) and "0", and a .ST
//    file of five lines from the first record (none without records), all
//    with CR LF.
//  - On a disk that fills up at any byte the run ends with "Disk full" and
//    keeps a prefix of each file; a failing close is "Disk full" too.
#include <string>

#include "file_kind.h"
#include "input_file.h"
#include "run_fuzz_support.h"
#include "stvconv.h"

namespace {

const std::string ANSWERS = "in.txt\nout\n";
const std::string POS_HEADER =
    "Geoc. Equat. Orthog. Coord. \r\nMean Equinox of Date \r\nConverted from TrackStar's Data\r\n";

// A whole TrackStar line reaches column 87, where vz ends.
constexpr std::size_t LINE_COLUMNS = 87;

// The lines of the input as the converter reads them; `cutShort` tells
// whether the last one stops short without a line end.
int line_count(const std::string& content, bool& cutShort) {
  InputFile file(content);
  int count = 0;
  std::string line;
  cutShort = false;
  while (!file.at_end()) {
    file.read_line(line);
    ++count;
    cutShort = !file.line_ended() && line.size() < LINE_COLUMNS;
  }
  return count;
}

// The lines of an output file; each must end with CR LF.
int output_lines(const std::string& bytes) {
  int count = 0;
  for (std::size_t start = 0; start < bytes.size(); ++count) {
    const std::size_t end = bytes.find("\r\n", start);
    fuzz::check(end != std::string::npos, "every line ends with CR LF", fuzz::shown(bytes));
    fuzz::check(bytes.find_first_of("\r\n", start) == end, "no lone CR or LF in a line");
    start = end + 2;
  }
  return count;
}

ConsoleTranscript run_over(FakeFileSystem& system) {
  return run_with_answers(ANSWERS, [&](Console& console) {
    return run_program("STVCONV", dialogue(run_stvconv), system, console);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::map<std::string, std::string> inputs = {
      {"in.txt", std::string(fuzz::as_text(data + 3, size - 3))},
      {"/CFG/LEAPSECS.DAT", "2457754.5 37\r\n2456109.5 35\r\n2441317.5 10\r\n"}};
  InputFile kindOf(inputs.at("in.txt"));
  const bool horizons = file_kind(kindOf) == FileKind::HORIZONS_TABLE;

  FakeFileSystem system;
  system.files = inputs;
  const ConsoleTranscript run = run_over(system);
  fuzz::check(system.files.at("in.txt") == inputs.at("in.txt"), "the input is not changed");
  // The cut-short rule of TrackStar lines (a Horizons table has its own).
  bool cutShort = false;
  const int lines = line_count(inputs.at("in.txt"), cutShort);
  if (horizons) cutShort = false;
  if (cutShort && run.status != 0 &&
      fuzz::reported_error(run.out, "STVCONV") == "Input past end of file") {
    const std::string& pos = system.files.at("out.POS");
    fuzz::check(output_lines(pos) == 3 + lines - 1, "the lines before the cut one", pos);
    fuzz::check(output_lines(system.files.at("out.ST")) == (lines > 1 ? 5 : 0),
                "five .ST lines when the first line was whole");
    return 0;
  }
  if (run.status != 0) {
    const std::string error = fuzz::reported_error(run.out, "STVCONV");
    if (error == "Bad file mode") {
      // A file of another kind than TrackStar, or a Horizons table refused by
      // its header, before anything is written.
      fuzz::check(run.status == 255 && system.files == inputs, "a refusal writes nothing");
      return 0;
    }
    const bool tableCutShort = horizons && error == "Input past end of file";
    fuzz::check(
        run.status == 255 && (error == "Overflow" || error == "Type mismatch" || tableCutShort),
        "only a field or a cut-short table can make the run fail", run.out);
    return 0;
  }
  const std::string& pos = system.files.at("out.POS");
  const std::string& st = system.files.at("out.ST");
  fuzz::check(!cutShort, "a file cut short ends the run");
  fuzz::check(pos.compare(0, POS_HEADER.size(), POS_HEADER) == 0, "the .POS header");
  const int records = output_lines(pos) - 4;
  fuzz::check(horizons ? records >= 0 : records == lines, "one .POS line per input line");
  fuzz::check(pos.size() >= 3 && pos.compare(pos.size() - 3, 3, "0\r\n") == 0, "the end line");
  fuzz::check(output_lines(st) == (records > 0 ? 5 : 0), "five .ST lines from the first record");

  const std::map<std::string, std::string> faultFree = fuzz::written(system, inputs);
  std::size_t total = 0;
  for (const auto& [name, bytes] : faultFree) total += bytes.size();

  FakeFileSystem faulty;
  faulty.files = inputs;
  const std::uint16_t position = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
  if (data[0] % 3 == 1 && total > 0) {
    const std::size_t space = position % total;
    faulty.spaceLeft = static_cast<long long>(space);
    const ConsoleTranscript full = run_over(faulty);
    fuzz::check_disk_full(full, "STVCONV", fuzz::written(faulty, inputs), faultFree, space);
  } else if (data[0] % 3 == 2) {
    faulty.failingCloses = {position % 2 ? "out.POS" : "out.ST"};
    const ConsoleTranscript lossy = run_over(faulty);
    fuzz::check(lossy.status == 255 && fuzz::reported_error(lossy.out, "STVCONV") == "Disk full",
                "a failing close is Disk full", lossy.out);
    fuzz::check(fuzz::written(faulty, inputs) == faultFree, "every byte was written all the same");
  }
  fuzz::check(faulty.openOutputs == 0, "every file is closed");
  return 0;
}
