// Tests of the warnings OBSCONVT gives after its report.
#include "observation_troubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Checks the exact text and order of the warnings by filling an ObservationTroubles by hand,
// passing it through `add_warnings` and comparing the resulting lines. No observation file or
// observatory table is read: the helpers build the default entry and fill the name counts. The
// cases cover the empty result, singular and plural wording, both settings of `discardPoor`, and a
// default entry at or away from the geocentre.
Observatory entry(const char* code, double site1, double site2, double site3) {
  Observatory observatory;
  observatory.code.assign(code);
  observatory.site1 = site1;
  observatory.site2 = site2;
  observatory.site3 = site3;
  return observatory;
}

// With its three constants at 0 this entry takes the geocentre branch, which never prints the
// code, so "500" appears in no expected line.
const Observatory GEOCENTRE = entry("500", 0, 0, 0);

// A new Warnings is made at each call, so a test may call this repeatedly on the same troubles
// without earlier lines piling up. Its name comes back as the "obsconvt: " that starts the
// expected lines.
Lines warnings_of(const ObservationTroubles& troubles, bool discardPoor,
                  const Observatory& defaultEntry = GEOCENTRE) {
  Warnings warnings("obsconvt");
  add_warnings(warnings, troubles, discardPoor, "../CFG/OBSCODES.DIS", defaultEntry);
  return warnings.lines();
}

// Adds the name one occurrence at a time, as a pass over single observations would; 0 times leaves
// the counts untouched.
void add(NameCounts& counts, const char* name, int times) {
  for (int i = 0; i < times; ++i) counts.add(name);
}

TEST(ObservationWarnings, EveryKindInItsOrder) {
  ObservationTroubles troubles;
  // The smaller count goes in first, yet C57 1620 is expected before C51 162: the listing runs
  // from the largest count down, not in order of arrival. The total is 162 + 1620 = 1782.
  add(troubles.spacecraft, "C51", 162);
  add(troubles.spacecraft, "C57", 1620);
  add(troubles.unknownCodes, "X05", 9);
  add(troubles.unknownCodes, "W84", 3);
  add(troubles.unknownCodes, "Z99", 2);
  // Nothing derives this number from the names, so it must be set beside them; here it is 9 + 3 +
  // 2 = 14, as if no observation named two unknown codes.
  troubles.unknownCodeObservations = 14;
  troubles.rovingWithoutPosition = 2;
  for (const long long line : {7, 9, 12}) troubles.shortLines.add(line);
  EXPECT_EQ(Lines({"obsconvt: 1782 observations from spacecraft (C57 1620, C51 162) rejected: a "
                   ".POS line has no place for an observer off the Earth",
                   "obsconvt: 14 observations from 3 codes not in ../CFG/OBSCODES.DIS (X05 9, "
                   "W84 3, Z99 2) placed at the geocentre",
                   "obsconvt: 2 roving observations without a position line keep their code's "
                   "site",
                   "obsconvt: 3 lines too short for an observation (lines 7, 9, 12)"}),
            warnings_of(troubles, true));
}

TEST(ObservationWarnings, KeptSpacecraftOneOfEachAndNoTroubles) {
  ObservationTroubles troubles;
  // Counters left at their initial values must give no lines at all, not lines that say 0.
  EXPECT_EQ(Lines(), warnings_of(troubles, true));

  // One of each kind checks the singular forms, and `discardPoor` as false takes the "kept"
  // wording that the test above does not reach.
  add(troubles.spacecraft, "C57", 1);
  add(troubles.unknownCodes, "X05", 1);
  troubles.unknownCodeObservations = 1;
  troubles.rovingWithoutPosition = 1;
  troubles.shortLines.add(7);
  EXPECT_EQ(Lines({"obsconvt: 1 observation from spacecraft (C57 1) kept at its code's site: a "
                   ".POS line has no place for an observer off the Earth",
                   "obsconvt: 1 observation from 1 code not in ../CFG/OBSCODES.DIS (X05 1) "
                   "placed at the geocentre",
                   "obsconvt: 1 roving observation without a position line keeps its code's site",
                   "obsconvt: 1 line too short for an observation (line 7)"}),
            warnings_of(troubles, false));

  // The troubles still hold the C57 observation from above, so the total becomes 1 + 2 = 3 and C51
  // now leads the listing. Only the first line is compared, because the other kinds have not
  // changed.
  add(troubles.spacecraft, "C51", 2);
  EXPECT_EQ(
      "obsconvt: 3 observations from spacecraft (C51 2, C57 1) kept at their code's site: "
      "a .POS line has no place for an observer off the Earth",
      warnings_of(troubles, false)[0]);
}

// What only the files that are no export meet, after the others.
TEST(ObservationWarnings, KindsOfTheMpcAndJplFilesOneAndMany) {
  ObservationTroubles troubles;
  // A short line is included to show that the kinds below come after it.
  troubles.shortLines.add(7);
  troubles.withoutResiduals = 1;
  troubles.weightedByRms = 1;
  add(troubles.unweighted, "B72", 1);
  add(troubles.withoutPosition, "offset", 1);
  troubles.unreadRecords = 1;
  EXPECT_EQ(Lines({"obsconvt: 1 line too short for an observation (line 7)",
                   "obsconvt: 1 observation without residuals in the file: MILRESID.DAT gives it "
                   "0, and the RMS leaves it out",
                   "obsconvt: 1 observation weighted by the observer's rmsRA and rmsDec: the file "
                   "gives no sigRA and sigDec",
                   "obsconvt: 1 observation that no default weight fits (B72 1) weighted 1 arcsec",
                   "obsconvt: 1 observation that gives no position of its own skipped (offset 1)",
                   "obsconvt: 1 record that holds no observation skipped"}),
            warnings_of(troubles, true));

  // Starts again from empty counters; otherwise the ones from the singular case would add to the
  // name counts below, and the short line would still be reported.
  troubles = ObservationTroubles{};
  troubles.withoutResiduals = 17020;
  troubles.weightedByRms = 2;
  // The two codes sum to 109 + 44 = 153, the number the sentence opens with.
  add(troubles.unweighted, "L76", 109);
  add(troubles.unweighted, "J51", 44);
  // The rarer kind is added first, so the expected "offset 2, occultation 1" again depends on the
  // order by count.
  add(troubles.withoutPosition, "occultation", 1);
  add(troubles.withoutPosition, "offset", 2);
  troubles.unreadRecords = 3;
  EXPECT_EQ(Lines({"obsconvt: 17020 observations without residuals in the file: MILRESID.DAT "
                   "gives them 0, and the RMS leaves them out",
                   "obsconvt: 2 observations weighted by the observer's rmsRA and rmsDec: the "
                   "file gives no sigRA and sigDec",
                   "obsconvt: 153 observations that no default weight fits (L76 109, J51 44) "
                   "weighted 1 arcsec",
                   "obsconvt: 3 observations that give no position of their own skipped (offset "
                   "2, occultation 1)",
                   "obsconvt: 3 records that hold no observation skipped"}),
            warnings_of(troubles, false));
}

TEST(ObservationWarnings, DefaultEntryThatIsNotTheGeocentre) {
  // A table without code 500 gives unknown codes its first entry.
  ObservationTroubles troubles;
  add(troubles.unknownCodes, "X05", 2);
  troubles.unknownCodeObservations = 2;
  // Two of the three constants differ from 0, so the sentence names the entry by its code, 000.
  // Both observations share one code, which pairs a plural "observations" with a singular "code".
  EXPECT_EQ(Lines({"obsconvt: 2 observations from 1 code not in ../CFG/OBSCODES.DIS (X05 2) "
                   "placed at the site of 000, the table's default entry"}),
            warnings_of(troubles, true, entry("000", 0.62411, 0.77873, 0)));
}

}  // namespace
