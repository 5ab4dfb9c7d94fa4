// What the pass over an observation file met that its .POS lines cannot show
// right, and the warnings OBSCONVT gives for it after its report.
#pragma once

#include <string_view>

#include "observatory_table.h"
#include "warnings.h"

/// The troubles of a pass, each kind counted.
struct ObservationTroubles {
  /// Optical observations made from a spacecraft, by their code.
  NameCounts spacecraft;
  /// Observations whose place came from the default entry because their code
  /// is in no entry of the observatory table, by that code; a radar
  /// observation counts once for each such code it names.
  NameCounts unknownCodes;
  /// The observations among them (a radar observation may name two).
  long long unknownCodeObservations = 0;
  /// Roving observations without a readable position line after them.
  long long rovingWithoutPosition = 0;
  /// Observation lines that end before the last field of their layout.
  LineNumbers shortLines;

  // What only the files that are no export meet:
  /// Optical observations without residuals in their file.
  long long withoutResiduals = 0;
  /// Optical observations weighted by their observer's own rms, the file
  /// giving no sigma.
  long long weightedByRms = 0;
  /// Optical observations that no row of the default weights fits, by code.
  NameCounts unweighted;
  /// Records skipped because they give no position of their own ("offset",
  /// "occultation"), by kind.
  NameCounts withoutPosition;
  /// Records skipped because they hold no observation the converter reads.
  long long unreadRecords = 0;
};

/// Adds to `warnings` one line for each kind of trouble met, in this order:
/// the observations from spacecraft (rejected when `discardPoor`, else kept
/// with their code's site), the codes not in the table `tableName` and the
/// place `defaultEntry` gave them (the geocentre when its constants are all
/// 0), the roving observations without a position line, the lines too
/// short for an observation, then those of the files that are no export:
/// the observations without residuals, those weighted by their observer's
/// rms, those no default weight fits, and the records skipped.
void add_warnings(Warnings& warnings, const ObservationTroubles& troubles, bool discardPoor,
                  std::string_view tableName, const Observatory& defaultEntry);
