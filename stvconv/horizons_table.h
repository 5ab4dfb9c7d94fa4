// JPL Horizons vector tables (CSV or text, the epochs between $$SOE and
// $$EOE): the header that decides how a table is read, its epochs, and each
// epoch turned into the state record that a TrackStar line gives.
#pragma once

#include <string>
#include <vector>

#include "files.h"
#include "frame_rotation.h"
#include "input_file.h"
#include "stvconv.h"
#include "time_scale_table.h"
#include "warnings.h"

/// Kilometres per astronomical unit (IAU 2012 Resolution B2).
inline constexpr double KM_PER_AU = 149597870.700;

/// The units of a table's numbers, its "Output units" line.
enum class VectorUnits { KM_S, KM_D, AU_D };
/// The axes of a table: the ICRF equator, or JPL's ecliptic of J2000.0.
enum class VectorFrame { ICRF_EQUATOR, J2000_ECLIPTIC };
/// The time scale of a table's Julian Dates: TDB (JDTDB, the older name JDCT,
/// and JDTT, since TT - TDB stays under 2 ms) or UT (JDUT).
enum class EpochScale { TDB, UT };

/// What the header of a table says about reading and converting it.
struct HorizonsLayout {
  /// Where a number of an epoch stands: the epoch's line (from 0) and the
  /// number's place on it (from 0): the field of a CSV line, or the number
  /// among the numbers of a text line.
  struct Place {
    int line = 0;
    int index = 0;
  };
  bool csv = false;       // one line an epoch, fields separated by commas
  int linesPerEpoch = 1;  // text: the epoch's line, then X Y Z, VX VY VZ, ...
  VectorUnits units = VectorUnits::KM_S;
  VectorFrame frame = VectorFrame::ICRF_EQUATOR;
  EpochScale scale = EpochScale::TDB;
  Place julianDate;
  Place position[3];  // X, Y, Z
  Place velocity[3];  // VX, VY, VZ
};

/// One epoch as the table gives it: in its units, frame and time scale.
struct HorizonsEpoch {
  double julianDate = 0;
  Vector3 position{};
  Vector3 velocity{};
};

/// A Horizons table being read: its header when it is made, then its epochs.
class HorizonsTable {
 public:
  /// Reads the header of the table `file` from its first line through its
  /// $$SOE line; `name` names the file in messages. The header's last
  /// "Center body name", "Center-site name", "Output units", "Reference
  /// frame" and "Coordinate systm" lines decide, and the lines between the
  /// last row of asterisks and $$SOE: the column names of a CSV table, or the
  /// lines of an epoch of a text table (JDTDB, X Y Z, VX VY VZ, ...).
  /// Refuses a table centred elsewhere than the Earth's centre, one in
  /// FK4/B1950 or in a frame other than the ICRF equator or the J2000
  /// ecliptic, in units other than KM-S, KM-D and AU-D, without position and
  /// velocity, or without Julian Dates in TDB or UT, and one that lacks a line
  /// that decides: RunError 54 (Bad file mode), whose detail names the file,
  /// quotes the header line that decides (with its number) and says what to
  /// ask Horizons for. Throws 62 when the file ends before $$SOE.
  HorizonsTable(InputFile& file, std::string name);

  const HorizonsLayout& layout() const { return layout_; }

  /// Reads the next epoch into `epoch`; false at the $$EOE line, after which
  /// nothing is read. Blank lines are passed over. Throws RunError 62 (Input
  /// past end of file) with a detail "'NAME' is cut short: ..." when the file
  /// ends before $$EOE or a text table's epoch lacks lines, and when the last
  /// line of the file ends without a line end before the last number its
  /// epoch needs. A number field that is no number gives what numeric_value
  /// gives (0, or its errors); a number that a line ending with a line end
  /// does not hold counts as 0, and the line is one of short_lines().
  bool next_epoch(HorizonsEpoch& epoch);

  /// The lines read so far that end before the last number of the epoch
  /// they belong to (the Julian Date, X, Y, Z, VX, VY, VZ).
  const LineNumbers& short_lines() const { return shortLines_; }

 private:
  // The next line that holds more than blanks into `line`; false at the end
  // of the file.
  bool next_line(std::string& line);
  [[noreturn]] void cut_short(CodePlace where) const;

  InputFile& file_;
  std::string name_;
  HorizonsLayout layout_;
  long long lineNumber_ = 0;                  // the number of the line read last
  std::vector<std::string> lines_;            // the lines of the epoch being read
  std::vector<long long> lineNumbers_;        // the number of each of those lines
  std::vector<std::vector<double>> numbers_;  // the numbers of each of those lines
  LineNumbers shortLines_;
};

/// UTC of the TT Julian Date `tt` by `leapSeconds` (LEAPSECS.DAT loaded with
/// TT - TAI added to each row, so that it holds TT - UTC for UTC dates): the
/// inverse of TimeScaleTable::corrected_date. TT - UTC is looked up at the
/// UTC that TT - UTC at `tt` itself gives, which is right on both sides of a
/// leap second; a TT inside an inserted second comes out after it. Before the
/// table's first row TT - UTC is TT - TAI, as OBSCONVT takes it there.
double utc_from_tt(double tt, const TimeScaleTable& leapSeconds);

/// The state record of `epoch` in a table of `layout`: position in millions
/// of km and velocity in km/s on the mean equator and equinox of date, and
/// the Julian Date in UTC.
/// Units: AU x 149597870.700 km, per day / 86400. The J2000 ecliptic is
/// turned to the ICRF equator, the ICRF to the mean equator and equinox of the
/// epoch in TT (frame bias, IAU 1976 precession; frame_rotation.h). TDB
/// epochs become UTC by `leapSeconds` (utc_from_tt, TT - TDB neglected) and
/// are taken as TT for the precession; UT epochs stand as they are, and their
/// TT is UTC + (TT - UTC) as OBSCONVT works it out. The year, month and day
/// stay 0: the .POS and .ST writers use the Julian Date.
StateRecord state_record(const HorizonsEpoch& epoch, const HorizonsLayout& layout,
                         const TimeScaleTable& leapSeconds);

/// The conversion of the Horizons table `table`, open on channel 1 of
/// `files` and read from its first line, named `tableName`: reads and checks
/// its header (HorizonsTable), loads LEAPSECS.DAT from where OBSCONVT finds
/// its tables (on channel 2, closed again; missing, it fails with 53 and the
/// place it was looked in), checks both outputs against every file of the
/// run (Channels::check_outputs), then creates `baseName`.POS and
/// `baseName`.ST on channels 2 and 3 and writes every epoch through the
/// TrackStar writers, as run_stvconv does for TrackStar lines. A refused
/// table, a missing LEAPSECS.DAT and a refused output stop it before either
/// output file is created. Returns the table's short lines.
LineNumbers convert_horizons_table(Channels& files, InputFile& table, const std::string& tableName,
                                   const std::string& baseName);
