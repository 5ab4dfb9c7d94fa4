// What the whole-run fuzz targets share: one converter run over a file system
// in memory, with its answers typed by a scripted console, and the rule that
// a run on a disk that fills up keeps a prefix of every file it writes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "fake_file_system.h"
#include "fuzz_support.h"
#include "program.h"
#include "scripted_console_for_tests.h"

namespace fuzz {

/// The fault of the second run: none, a disk that fills up at a byte, or a
/// close that reports lost data.
struct Fault {
  enum Kind { NONE, DISK_FULL_AT, CLOSE_FAILS } kind = NONE;
  std::uint16_t position = 0;  // taken modulo the bytes the fault-free run wrote
};

/// The report line's error text in a transcript ("Disk full", ...), or empty.
inline std::string reported_error(const std::string& transcript, std::string_view programName) {
  const std::size_t in = transcript.rfind(" in module " + std::string(programName));
  if (in == std::string::npos) return {};
  const std::size_t start = transcript.rfind('\n', in);
  return transcript.substr(start == std::string::npos ? 0 : start + 1,
                           in - (start == std::string::npos ? 0 : start + 1));
}

/// Every file the program wrote: the files that are not inputs, and the
/// deleted temporaries.
inline std::map<std::string, std::string> written(
    const FakeFileSystem& system, const std::map<std::string, std::string>& inputs) {
  std::map<std::string, std::string> files = system.deleted;
  for (const auto& [name, bytes] : system.files) {
    if (!inputs.count(name)) files[name] = bytes;
  }
  return files;
}

/// Checks a run on a disk that filled up after `space` bytes against the
/// fault-free run: it ends with "Disk full" and exit status 255, and every
/// file holds the first bytes of what the fault-free run wrote to it, `space`
/// bytes in all.
inline void check_disk_full(const ConsoleTranscript& run, std::string_view programName,
                            const std::map<std::string, std::string>& files,
                            const std::map<std::string, std::string>& faultFree,
                            std::size_t space) {
  check(run.status == 255, "a full disk ends the run with 255");
  check(reported_error(run.out, programName) == "Disk full", "a full disk is Disk full", run.out);
  std::size_t total = 0;
  for (const auto& [name, bytes] : files) {
    const auto full = faultFree.find(name);
    check(full != faultFree.end(), "only files the fault-free run wrote", name);
    check(full->second.compare(0, bytes.size(), bytes) == 0 && bytes.size() <= full->second.size(),
          "each file is a prefix of the fault-free one", name);
    total += bytes.size();
  }
  check(total == space, "exactly the bytes that fitted were written");
}

}  // namespace fuzz
