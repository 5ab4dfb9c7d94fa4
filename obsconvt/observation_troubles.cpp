// The warnings OBSCONVT gives for what its .POS lines cannot show right.
#include "observation_troubles.h"

#include <string>

// Turns the counters gathered in `troubles` into sentences and appends them to `warnings`. The
// blocks run one after another, so their order in the code is the order of the output, and a
// counter of 0 leaves its kind out. No block uses another's result, and `troubles` is only read.
// The tests compare whole sentences, so a change of wording or order here must be made there too.
void add_warnings(Warnings& warnings, const ObservationTroubles& troubles, bool discardPoor,
                  std::string_view tableName, const Observatory& defaultEntry) {
  if (const long long count = troubles.spacecraft.total(); count > 0) {
    std::string text = counted(count, "observation", "observations");
    text += " from spacecraft (" + troubles.spacecraft.listing() + ") ";
    if (discardPoor) {
      text += "rejected";
    } else {
      // The possessive follows the observations, not the codes: 3 observations from 2 codes read
      // "their code's site".
      text += count == 1 ? "kept at its code's site" : "kept at their code's site";
    }
    text += ": a .POS line has no place for an observer off the Earth";
    warnings.add(text);
  }
  // This count is kept apart from `unknownCodes.total()`, which would count a radar observation
  // twice when both its codes are unknown.
  if (const long long count = troubles.unknownCodeObservations; count > 0) {
    std::string text = counted(count, "observation", "observations");
    // `names()` gives the number of different codes: X05 9, W84 3 and Z99 2 read "14 observations
    // from 3 codes".
    text +=
        " from " + counted(static_cast<long long>(troubles.unknownCodes.names()), "code", "codes");
    text += " not in ";
    text += tableName;
    text += " (" + troubles.unknownCodes.listing() + ") placed at ";
    // All three constants must be exactly 0; a site with only `site3` at 0 is named by its code
    // instead.
    const bool geocentre =
        defaultEntry.site1 == 0 && defaultEntry.site2 == 0 && defaultEntry.site3 == 0;
    if (geocentre) {
      text += "the geocentre";
    } else {
      text += "the site of ";
      text += defaultEntry.code.view();
      text += ", the table's default entry";
    }
    warnings.add(text);
  }
  if (const long long count = troubles.rovingWithoutPosition; count > 0) {
    // The brackets round the conditional are needed, since + binds tighter than ?:.
    warnings.add(counted(count, "roving observation", "roving observations") +
                 " without a position line " +
                 (count == 1 ? "keeps its code's site" : "keep their code's site"));
  }
  if (const long long count = troubles.shortLines.count(); count > 0) {
    warnings.add(counted(count, "line", "lines") + " too short for an observation (" +
                 troubles.shortLines.listing() + ")");
  }
  if (const long long count = troubles.withoutResiduals; count > 0) {
    warnings.add(counted(count, "observation", "observations") +
                 " without residuals in the file: MILRESID.DAT gives " +
                 (count == 1 ? "it" : "them") + " 0, and the RMS leaves " +
                 (count == 1 ? "it" : "them") + " out");
  }
  if (const long long count = troubles.weightedByRms; count > 0) {
    warnings.add(counted(count, "observation", "observations") +
                 " weighted by the observer's rmsRA and rmsDec: the file gives no sigRA and "
                 "sigDec");
  }
  if (const long long count = troubles.unweighted.total(); count > 0) {
    warnings.add(counted(count, "observation", "observations") + " that no default weight fits (" +
                 troubles.unweighted.listing() + ") weighted 1 arcsec");
  }
  // The names listed here are kinds of record, not observatory codes, as in "offset 2, occultation
  // 1".
  if (const long long count = troubles.withoutPosition.total(); count > 0) {
    warnings.add(counted(count, "observation", "observations") +
                 (count == 1 ? " that gives no position of its own"
                             : " that give no position of their own") +
                 " skipped (" + troubles.withoutPosition.listing() + ")");
  }
  if (const long long count = troubles.unreadRecords; count > 0) {
    warnings.add(counted(count, "record", "records") + (count == 1 ? " that holds" : " that hold") +
                 " no observation skipped");
  }
}
