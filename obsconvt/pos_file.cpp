// The .POS file: its header, the sorted lines and its end line.
#include "pos_file.h"

#include <string>

void write_pos_file(InputFile& sorted, OutputChannel& pos, std::string_view baseName,
                    TimeScale scale) {
  pos.write_text("Topocentric Observations of ", Ending::CONTINUE);
  pos.write_text(baseName, Ending::END_LINE);
  pos.write_text("-1 from NeoDys Database", Ending::CONTINUE);
  pos.end_statement();
  pos.write_text(" (Time is ", Ending::CONTINUE);
  pos.write_text(scale == TimeScale::TT ? "TT" : "UT", Ending::CONTINUE);
  pos.write_text(")", Ending::END_LINE);
  pos.write_text("2 in the format hh.mmsssss dd.mmssss", Ending::END_LINE);

  // Lines that end as the .POS lines do go over as they stand, many at once;
  // either way a failure is the copy's.
  const bool sameLineEnds = pos.line_end() == "\r\n";
  const CodePlace copy = CodePlace::here();
  while (!sorted.at_end()) {
    const std::string_view lines = sameLineEnds ? sorted.read_crlf_lines() : std::string_view();
    if (lines.empty()) {
      pos.write_text(sorted.read_line_view(copy), Ending::END_LINE, copy);
    } else {
      pos.write_lines(lines, copy);
    }
  }
  pos.write_text("0", Ending::END_LINE);
}
