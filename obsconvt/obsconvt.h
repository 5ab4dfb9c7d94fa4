// OBSCONVT: converts a NeoDys observation export into a .POS file of
// topocentric observations, a residual listing and an RMS report.
#pragma once

#include <string>
#include <string_view>

#include "command_line.h"
#include "console.h"
#include "date_sort.h"
#include "file_system.h"
#include "files.h"
#include "input_file.h"
#include "observation_troubles.h"
#include "observation_writer.h"
#include "observatory_table.h"
#include "output.h"
#include "residual_stats.h"
#include "time_scale_table.h"

/// Number of header lines at the top of an observation file without an
/// END_OF_HEADER line among them.
constexpr int HEADER_LINES = 7;

/// What the pass over the observation file works with.
struct ConversionSettings {
  bool discardPoor = false;
  TimeScale scale = TimeScale::TT;
  const ObservatoryTable* observatories = nullptr;
  const TimeScaleTable* offsets = nullptr;
  std::size_t writerBatch = ObservationWriter::BATCH_SIZE;  // observations written at a time
  std::string_view inputName;  // the file's name, for the message of a file cut short
};

/// What the pass over an observation file gives besides its lines.
struct Conversion {
  ResidualSums sums;  // of the accepted optical observations
  ObservationTroubles troubles;
};

/// Where OBSCONVT hands work to a second thread: the observation writer's
/// batch, the half of the date sort from which its halves are sorted at
/// once, the block of sorted lines written at a time. The program runs with
/// these sizes; tests and fuzz targets make them small, so that short files
/// cross them.
struct ParallelSizes {
  std::size_t writerBatch = ObservationWriter::BATCH_SIZE;
  std::size_t sortHalf = PARALLEL_HALF;
  std::size_t sortBlock = LineBlocks::BLOCK_SIZE;
};

/// The pass over an observation file: skips the header (to END_OF_HEADER and
/// its "!" column titles when that line is among the first 7, else 7 lines),
/// writes a .TMP line for each optical line (and its MILRESID.DAT line) and,
/// after the first line beginning with "!" and the line after it, a .TMP line
/// for each radar line. The column titles name the layout of each section.
/// Lines with an observer's position ("s" or "v" as the technique) are no
/// observations: a roving observer ("V") takes its site from the "v" line
/// right after it, and keeps its code's site without one; an observation from
/// a spacecraft ("S") is rejected when discarding poor ones. A file that ends
/// at END_OF_HEADER or after one title line holds no observations. Returns
/// the residual sums of the accepted optical observations and what the .POS
/// lines cannot show right. Throws RunError 62 when one of the 7 header lines
/// or a line after a "!" line is missing, and, naming the file and the line,
/// when the last line of the file ends without a line end before the last
/// field it needs (the code of an optical line, the receiver of a radar line,
/// the height of a position line): the file was cut short.
Conversion convert_observations(InputFile& input, OutputChannel& tmp, OutputChannel& residuals,
                                const ConversionSettings& settings);

/// OBSCONVT's command line: `obsconvt [--discard|--keep] [--tt|--ut] [--strict]
/// [--residuals FILE] INPUT BASE` answers the four questions (discarding and
/// TT unless told otherwise); --strict makes a run that gave a warning end
/// with status 1; the residual listing goes to FILE instead of MILRESID.DAT.
extern const CommandLineSyntax OBSCONVT_COMMAND_LINE;

/// The whole program over the run's `files` and `console`: the table search,
/// the dialogue (or the answers of the command line), the conversion, the sort, the .POS
/// file, the report, the warnings on standard error and the removal of the
/// temporary files. Returns the exit status: 0, or WARNING_STATUS for a
/// warning under --strict. Throws RunError for any failed step, leaving what
/// was written.
int run_obsconvt(Channels& files, Console& console, const CommandLine& command);
/// The same with the second thread's work cut at `sizes`.
int run_obsconvt(Channels& files, Console& console, const CommandLine& command,
                 const ParallelSizes& sizes);
