// The rotations checked against ERFA (Linux builds only: ERFA is not in the
// Windows build).
#include <erfa.h>
#include <erfam.h>
#include <gtest/gtest.h>


#include "frame_rotation.h"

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
constexpr double DATES[] = {2378496.5, 2415020.5, 2433282.5, 2451545.0,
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

}  // namespace
