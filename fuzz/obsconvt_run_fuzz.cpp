// Fuzz target: a whole OBSCONVT run in an installation in memory (tables in
// ../CFG/ seen from USERDATA). Byte 0 chooses the answers and a fault for a
// second run, bytes 1-2 where it strikes; the rest is the observation file.
// The observation writer, the sort and its writer hand their work to the
// second thread at sizes of a few lines (from the top bits of byte 0), so
// that short inputs cross their batches, halves and blocks.
//  - Neither the input nor a table is ever changed. A run ends normally, or
//    with Input past end of file (a short file), Overflow or Type mismatch.
//  - A normal end leaves a .POS file of the three header lines, the body
//    lines in ascending byte order from their second character on, and "0",
//    plus MILRESID.DAT; the temporary files are gone.
//  - On a disk that fills up at any byte the run ends with "Disk full" and
//    keeps a prefix of each file; a failing close is "Disk full" too.
#include <string>
#include <vector>

#include "obsconvt.h"
#include "run_fuzz_support.h"

namespace {

const std::map<std::string, std::string>& tables() {
  static const std::map<std::string, std::string> files = {
      {"../CFG/OBSCODES.DIS",
       "020,   0.72391,    0.68767,     7.3004\r\n"
       "251,  0.949577,   0.312734,  293.24692\r\n"
       "253,  0.815913,   0.576510,  243.11047\r\n"
       "500,  0.000000,   0.000000,    0.00000\r\n"
       "768,  0.743585,   0.666430,  272.32488\r\n"
       "802,  0.739802,   0.670574,  288.87164\r\n"},
      {"../CFG/LEAPSECS.DAT",
       "2457754.5  37\r\n2457204.5  36\r\n2456109.5  35\r\n2454832.5  34\r\n2453736.5  33\r\n"
       "2451179.5  32\r\n2450630.5  31\r\n2450083.5  30\r\n2449534.5  29\r\n2449169.5  28\r\n"
       "2448804.5  27\r\n2448257.5  26\r\n2447892.5  25\r\n2447161.5  24\r\n2446247.5  23\r\n"
       "2445516.5  22\r\n2445151.5  21\r\n2444786.5  20\r\n2444239.5  19\r\n2443874.5  18\r\n"
       "2443509.5  17\r\n2443144.5  16\r\n2442778.5  15\r\n2442413.5  14\r\n2442048.5  13\r\n"
       "2441683.5  12\r\n2441499.5  11\r\n2441317.5  10\r\n"},
      {"../CFG/DUT1.DAT",
       "2459853.5  -0.0049041\r\n2459761.5  -0.0686663\r\n2459670.5  -0.0995031\r\n"
       "2459580.5  -0.1105197\r\n2459488.5  -0.1052566\r\n2459396.5  -0.1674255\r\n"
       "2459305.5  -0.1742201\r\n2459215.5  -0.1753710\r\n2459123.5  -0.1734352\r\n"
       "2459031.5  -0.2401540\r\n2458940.5  -0.2251625\r\n2458849.5  -0.1771222\r\n"},
  };
  return files;
}

std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < bytes.size();) {
    const std::size_t end = bytes.find("\r\n", start);
    fuzz::check(end != std::string::npos, "every line ends with CR LF", fuzz::shown(bytes));
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

void check_pos_file(const std::string& pos, bool tt) {
  const std::vector<std::string> lines = lines_of(pos);
  fuzz::check(lines.size() >= 4, "header and end line");
  fuzz::check(lines[0] == "Topocentric Observations of run", "header line 1");
  fuzz::check(
      lines[1] == std::string("-1 from NeoDys Database (Time is ") + (tt ? "TT" : "UT") + ")",
      "header line 2");
  fuzz::check(lines[2] == "2 in the format hh.mmsssss dd.mmssss", "header line 3");
  fuzz::check(lines.back() == "0", "the end line");
  // Body lines are never empty: each starts with the sign column of its date.
  for (std::size_t i = 3; i + 1 < lines.size(); ++i) {
    fuzz::check(!lines[i].empty(), "a body line", fuzz::shown(pos));
    if (i == 3) continue;
    fuzz::check(std::string_view(lines[i - 1]).substr(1) <= std::string_view(lines[i]).substr(1),
                "the body is sorted by date",
                fuzz::shown(lines[i - 1]) + " before " + fuzz::shown(lines[i]));
  }
}

ConsoleTranscript run_over(FakeFileSystem& system, const std::string& answers,
                           const ParallelSizes& sizes) {
  return run_with_answers(answers, [&](Console& console) {
    return run_program(
        "OBSCONVT",
        [&](Channels& files, Console& runConsole) {
          return run_obsconvt(files, runConsole, CommandLine{}, sizes);
        },
        system, console);
  });
}

// Batches of 1 to 4 observations, halves of 1 to 4 lines, blocks of 16 to
// 2048 bytes (a .TMP line has 75 or 104).
ParallelSizes small_sizes(std::uint8_t control) {
  ParallelSizes sizes;
  sizes.writerBatch = 1 + (control >> 4 & 3);
  sizes.sortHalf = 1 + (control >> 6 & 3);
  sizes.sortBlock = std::size_t{16} << (control >> 4 & 7);
  return sizes;
}

FakeFileSystem installation(const std::map<std::string, std::string>& inputs) {
  FakeFileSystem system;
  system.currentDir = "/suite/USERDATA";
  system.files = inputs;
  return system;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  std::map<std::string, std::string> inputs = tables();
  inputs["obs.neo"] = std::string(fuzz::as_text(data + 3, size - 3));
  const bool tt = data[0] & 1;
  const std::string answers =
      std::string("obs.neo\nrun\n") + (data[0] & 2 ? "y" : "n") + (tt ? "t" : "u");

  const ParallelSizes sizes = small_sizes(data[0]);
  FakeFileSystem system = installation(inputs);
  const ConsoleTranscript run = run_over(system, answers, sizes);
  for (const auto& [name, bytes] : inputs) {
    fuzz::check(system.files.at(name) == bytes, "no input or table is changed", name);
  }
  if (run.status != 0) {
    const std::string error = fuzz::reported_error(run.out, "OBSCONVT");
    if (error == "Bad file mode") {
      // A file of another kind than an export, refused before anything is
      // written.
      fuzz::check(run.status == 255 && system.files == inputs, "a refusal writes nothing");
      return 0;
    }
    fuzz::check(run.status == 255 && (error == "Input past end of file" || error == "Overflow" ||
                                      error == "Type mismatch"),
                "only a short file or a field can make the run fail", run.out);
    return 0;
  }
  check_pos_file(system.files.at("run.POS"), tt);
  fuzz::check(system.files.count("MILRESID.DAT") == 1, "the residual listing stays");
  fuzz::check(!system.files.count("run.TMP") && !system.files.count("run.TP2"),
              "the temporary files are gone");

  const std::map<std::string, std::string> faultFree = fuzz::written(system, inputs);
  std::size_t total = 0;
  for (const auto& [name, bytes] : faultFree) total += bytes.size();

  FakeFileSystem faulty = installation(inputs);
  const std::uint16_t position = static_cast<std::uint16_t>(data[1] << 8 | data[2]);
  const int fault = (data[0] >> 2) % 3;
  if (fault == 1 && total > 0) {
    const std::size_t space = position % total;
    faulty.spaceLeft = static_cast<long long>(space);
    const ConsoleTranscript full = run_over(faulty, answers, sizes);
    fuzz::check_disk_full(full, "OBSCONVT", fuzz::written(faulty, inputs), faultFree, space);
  } else if (fault == 2) {
    static const char* const OUTPUTS[] = {"run.TMP", "MILRESID.DAT", "run.TP2", "run.POS"};
    faulty.failingCloses = {OUTPUTS[position % 4]};
    const ConsoleTranscript lossy = run_over(faulty, answers, sizes);
    fuzz::check(lossy.status == 255 && fuzz::reported_error(lossy.out, "OBSCONVT") == "Disk full",
                "a failing close is Disk full", lossy.out);
  }
  fuzz::check(faulty.openOutputs == 0, "every file is closed");
  return 0;
}
