// OBSCONVT: converts a NeoDys observation export into a .POS file of
// topocentric observations, a residual listing and an RMS report.
#pragma once

#include <string>
#include <string_view>

#include "command_line.h"
#include "date_sort.h"
#include "file_system.h"
#include "files.h"
#include "input_file.h"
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
/// Lines with an observer's position ("s" or "v" as the technique) are
/// skipped. Returns the residual sums of the accepted optical observations.
/// Throws RunError 62 when a header line or a line after a "!" line is missing.
ResidualSums convert_observations(InputFile& input, OutputChannel& tmp, OutputChannel& residuals,
                                  const ConversionSettings& settings);

/// OBSCONVT's command line: `obsconvt [--discard|--keep] [--tt|--ut] INPUT BASE`
/// answers the four questions (discarding and TT unless told otherwise).
extern const CommandLineSyntax OBSCONVT_COMMAND_LINE;

/// The whole program over the run's `files`: the table search, the dialogue
/// (or the answers of the command line), the conversion, the sort, the .POS
/// file, the report and the removal of the temporary files. Throws RunError
/// for any failed step, leaving what was written.
void run_obsconvt(Channels& files, const CommandLine& command);
/// The same with the second thread's work cut at `sizes`.
void run_obsconvt(Channels& files, const CommandLine& command, const ParallelSizes& sizes);
