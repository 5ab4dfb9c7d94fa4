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

  while (!sorted.at_end()) pos.write_text(sorted.read_line_view(), Ending::END_LINE);
  pos.write_text("0", Ending::END_LINE);
}
