// Writing blocks of whole lines to a file, on a second thread when there is
// one.
#include "line_blocks.h"

LineBlocks::LineBlocks(OutputChannel& to, CodePlace where, bool secondThread, std::size_t blockSize)
    : to_(to),
      where_(where),
      blockSize_(blockSize),
      jobs_([this](const std::string& lines) { to_.write_lines(lines, where_); }, secondThread) {}

void LineBlocks::finish() { jobs_.finish(filling_); }
