// The rotations checked against ERFA (Linux builds only: ERFA is not in the
// Windows build), and the synthetic Horizons table against the TrackStar file
// made back from it, turned to the mean equator of date by ERFA.
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "frame_rotation.h"
#include "horizons_table.h"
#include "input_file.h"

namespace {

Matrix3 from_erfa(const double m[3][3]) {
  Matrix3 result{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) result[row][column] = m[row][column];
  }
  return result;
}

void expect_matrix_near(const Matrix3& want, const Matrix3& got, double tolerance) {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      SCOPED_TRACE(testing::Message() << "element " << row << column);
      EXPECT_NEAR(want[row][column], got[row][column], tolerance);
    }
  }
}

// ERFA's IAU 2000 frame bias (eraBp00's rb) and IAU 1976 precession
// (eraPmat76) at the Julian Date `jd` (TT).
struct ErfaMatrices {
  Matrix3 bias, precession, both;
};
ErfaMatrices erfa_matrices(double jd) {
  double rb[3][3], rp[3][3], rbp[3][3], p76[3][3], both[3][3];
  eraBp00(jd, 0, rb, rp, rbp);
  eraPmat76(jd, 0, p76);
  eraRxr(p76, rb, both);
  return {from_erfa(rb), from_erfa(p76), from_erfa(both)};
}

// Dates from 1800 to 2100, J2000.0 and the synthetic flyby's first epoch.
constexpr double DATES[] = {2378496.5,    2415020.5, 2433282.5, 2451545.0,
                            2456338.3125, 2469807.5, 2488070.0};

TEST(FrameRotationAgainstErfa, BiasAndPrecessionMatrices) {
  for (const double jd : DATES) {
    SCOPED_TRACE(testing::Message() << "JD " << jd);
    const ErfaMatrices erfa = erfa_matrices(jd);
    expect_matrix_near(erfa.bias, frame_bias(), 1e-12);
    expect_matrix_near(erfa.precession, precession_matrix(centuries_since_j2000(jd)), 1e-12);
    expect_matrix_near(erfa.both, icrf_to_mean_of_date(jd), 1e-12);
  }
}

TEST(FrameRotationAgainstErfa, EclipticIsTheObliquityAboutX) {
  double r[3][3];
  eraIr(r);
  eraRx(-84381.448 * ERFA_DAS2R, r);
  expect_matrix_near(from_erfa(r), ecliptic_to_icrf(), 1e-15);
}

std::string sample(const std::string& name) {
  std::ifstream file(std::string(VECTOR_SAMPLES_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(file) << name;
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST(FrameRotationAgainstErfa, SyntheticTableIsItsTrackStarFileOnTheMeanEquatorOfDate) {
  // trackstar-from-horizons-csv-utc.txt holds the states of the synthetic
  // table with the epochs in UTC to the whole second (TT - UTC = 67.184 s in
  // 2013) and the ICRF positions and velocities as they stand: turned by
  // ERFA's matrices of the table's epoch, they are what the conversion gives.
  InputFile table(sample("horizons-layout-flyby-synthetic.csv"));
  HorizonsTable horizons(table, "synthetic.csv");
  TimeScaleTable leapSeconds;
  InputFile leapRows(std::string("2456109.5 35\r\n2454832.5 34\r\n"));
  leapSeconds.load(leapRows, TT_MINUS_TAI_SECONDS);

  std::istringstream rendering(sample("trackstar-from-horizons-csv-utc.txt"));
  std::string line;
  HorizonsEpoch epoch;
  int epochs = 0;
  while (std::getline(rendering, line)) {
    SCOPED_TRACE(line);
    ASSERT_TRUE(horizons.next_epoch(epoch));
    const StateRecord record = state_record(epoch, horizons.layout(), leapSeconds);
    std::istringstream fields(line);
    std::string year, month;
    int day = 0, hour = 0, minute = 0, second = 0;
    char colon = 0;
    Vector3 position{}, velocity{};
    fields >> year >> month >> day >> hour >> colon >> minute >> colon >> second >> position[0] >>
        position[1] >> position[2] >> velocity[0] >> velocity[1] >> velocity[2];
    ASSERT_EQ("2013", year);
    ASSERT_EQ("Feb", month);
    // 2013 Feb 14.0 is JD 2456337.5; the rendering's seconds are whole.
    const double utc = 2456337.5 + (day - 14) + (hour * 3600 + minute * 60 + second) / 86400.0;
    EXPECT_NEAR(utc, record.julianDate, 0.5 / 86400);

    const Matrix3 erfa = erfa_matrices(epoch.julianDate).both;
    const Vector3 turned = rotate(erfa, position), moving = rotate(erfa, velocity);
    EXPECT_NEAR(turned[0] / 1e6, record.x, 1e-15);  // millions of km: 1 mm
    EXPECT_NEAR(turned[1] / 1e6, record.y, 1e-15);
    EXPECT_NEAR(turned[2] / 1e6, record.z, 1e-15);
    EXPECT_NEAR(moving[0], record.vx, 1e-13);  // km/s
    EXPECT_NEAR(moving[1], record.vy, 1e-13);
    EXPECT_NEAR(moving[2], record.vz, 1e-13);
    ++epochs;
  }
  EXPECT_EQ(6, epochs);
  EXPECT_FALSE(horizons.next_epoch(epoch));
}

}  // namespace
