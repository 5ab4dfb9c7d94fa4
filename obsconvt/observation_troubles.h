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
};

/// Adds to `warnings` one line for each kind of trouble met, in this order:
/// the observations from spacecraft (rejected when `discardPoor`, else kept
/// with their code's site), the codes not in the table `tableName` and the
/// place `defaultEntry` gave them (the geocentre when its constants are all
/// 0), the roving observations without a position line, and the lines too
/// short for an observation.
void add_warnings(Warnings& warnings, const ObservationTroubles& troubles, bool discardPoor,
                  std::string_view tableName, const Observatory& defaultEntry);
