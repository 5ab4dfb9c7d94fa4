// The date sort of the .TMP lines into the .TP2 file: in-process and stable.
#pragma once

#include <cstddef>

#include "input_file.h"
#include "line_blocks.h"
#include "output.h"

/// Lines of a half from which the two halves are sorted at once, one on a
/// thread of its own: below it a second thread costs more than it saves
/// (starting one takes about as long as sorting a few thousand entries).
constexpr std::size_t PARALLEL_HALF = std::size_t{1} << 12;

/// Copies every line of `from` to `to`, ordered by the bytes from each line's
/// second character on; lines that compare equal keep their order. Since the
/// first column holds only the sign of the Julian Date, this orders the
/// observations by the magnitude of their date. Halves of `parallelHalf`
/// lines or more are sorted on two threads, and the lines are written in
/// blocks of `blockSize` bytes (tests make both small). The plain rule, a
/// stable sort of the lines by those bytes, is the reference that
/// SortByDate.AgreesWithAStableSortOfTheKeys (date_sort_test.cpp) holds the
/// packed keys, the halves and the merge to.
void sort_by_date(InputFile& from, OutputChannel& to, std::size_t parallelHalf = PARALLEL_HALF,
                  std::size_t blockSize = LineBlocks::BLOCK_SIZE);
