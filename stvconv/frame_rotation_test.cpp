// Tests of the rotations to the mean equator and equinox of date: the axis
// convention, the ecliptic on a real table row, and one date worked by hand.
#include "frame_rotation.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

constexpr double QUARTER_TURN = std::numbers::pi / 2;

void expect_vector_near(const Vector3& want, const Vector3& got, double tolerance) {
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(want[i], got[i], tolerance);
  }
}

void expect_matrix_near(const Matrix3& want, const Matrix3& got, double tolerance) {
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    expect_vector_near(want[row], got[row], tolerance);
  }
}

TEST(FrameRotation, AxesTurnAnticlockwise) {
  // A quarter turn of the axes about one axis: the vector along the next
  // axis lies along minus the one after (x -> y -> z -> x).
  struct Row {
    Matrix3 (*rotation)(double);
    Vector3 vector, turned;
  };
  const Row rows[] = {
      {rotation_x, {0, 1, 0}, {0, 0, -1}}, {rotation_x, {0, 0, 1}, {0, 1, 0}},
      {rotation_y, {0, 0, 1}, {-1, 0, 0}}, {rotation_y, {1, 0, 0}, {0, 0, 1}},
      {rotation_z, {1, 0, 0}, {0, -1, 0}}, {rotation_z, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.vector[0] << row.vector[1] << row.vector[2]);
    expect_vector_near(row.turned, rotate(row.rotation(QUARTER_TURN), row.vector), 1e-16);
  }
}

TEST(FrameRotation, EclipticRowOfARealTableOnTheEquator) {
  // Earth from the barycentre, 2018-Oct-07 0 h TDB, in JPL's J2000 ecliptic
  // (tests/testdata/formats/vectors/horizons-earth-ssb-2018.csv): on the
  // equator y and z are 32,842,630.3 km and 14,224,393.0 km, as the issue
  // that asked for the conversion works them out; x stays as it is.
  const double kmPerAu = 149597870.700;
  const Vector3 ecliptic = {9.722278056549365E-01 * kmPerAu, 2.392458037207544E-01 * kmPerAu,
                            -8.972496282471999E-05 * kmPerAu};
  const Vector3 equator = rotate(ecliptic_to_icrf(), ecliptic);
  EXPECT_EQ(ecliptic[0], equator[0]);
  EXPECT_NEAR(32842630.3, equator[1], 0.05);  // km
  EXPECT_NEAR(14224393.0, equator[2], 0.05);  // km
}

// The epoch worked by hand: 2013 Feb 14 19:50 TDB, JD 2456338.326388889, the
// third state of the synthetic flyby table. Every number below was worked out
// with bc -l at 40 digits from the formulas of frame_rotation.h, not by this
// code:
//   T = (2456338.326388889 - 2451545) / 36525 = 0.1312341242680082135...
//   zeta  = 302.6597524997120193..."    z = 302.6734068780972757..."
//   theta = 263.0265432378145421..."
//   xi0 = -0.041775" sin(84381.448") = -0.0166171406890556948..."
// and the matrices B, P and P B, row by row.
constexpr double WORKED_JD = 2456338.326388889;

TEST(FrameRotation, WorkedDateAnglesAndMatrices) {
  const double t = centuries_since_j2000(WORKED_JD);
  EXPECT_NEAR(0.1312341242680082135, t, 1e-14);  // the Julian Date's double is 2e-10 d off
  const PrecessionAngles angles = precession_angles(t);
  EXPECT_NEAR(302.6597524997120193, angles.zetaArcsec, 1e-11);
  EXPECT_NEAR(302.6734068780972757, angles.zArcsec, 1e-11);
  EXPECT_NEAR(263.0265432378145421, angles.thetaArcsec, 1e-11);

  const Matrix3 bias = {{{0.9999999999999942497660571813, -0.0000000707827974419919662586,
                          0.0000000805621714697613415234},
                         {0.0000000707827947785733720638, 0.9999999999999969484024768154,
                          0.0000000330604145422213651670},
                         {-0.0000000805621738098697215704, -0.0000000330604088398055250016,
                          0.9999999999999962083727591866}}};
  const Matrix3 precession = {{{0.9999948806083989568064009554, -0.0029347325672747055119167425,
                                -0.0012751869480563383076222246},
                               {0.0029347325672208827928069529, 0.9999956936613564506432787202,
                                -0.0000018712133302154290376515},
                               {0.0012751869481802066446236470, -0.0000018711289150143176638661,
                                0.9999991869470425061613407491}}};
  const Matrix3 both = {{{0.9999948805033964661118866225, -0.0029348033075515718396110964,
                          -0.0012751064833207682598905446},
                         {0.0029348033498615788198709619, 0.9999956934536866812846073453,
                          -0.0000018379166296142429508079},
                         {0.0012751063859394470219613379, -0.0000019042795582737080072489,
                          0.9999991870497086838148858972}}};
  expect_matrix_near(bias, frame_bias(), 1e-15);
  expect_matrix_near(precession, precession_matrix(t), 1e-15);
  expect_matrix_near(both, icrf_to_mean_of_date(WORKED_JD), 1e-15);
}

TEST(FrameRotation, WorkedStateOnTheMeanEquatorOfDate) {
  // The state of that epoch, km and km/s in the ICRF, and by hand (P B r) on
  // the mean equator and equinox of date.
  const Matrix3 toDate = icrf_to_mean_of_date(WORKED_JD);
  expect_vector_near({172642.2053003041191, -122152.4980216508178, -647426.6836365452182},
                     rotate(toDate, {171457.29, -122657.41, -647646.0699999999}), 1e-9);
  expect_vector_near({-2.3603619550421692082, 1.4590051189104413174, 7.3695639597870807663},
                     rotate(toDate, {-2.346671, 1.465912, 7.372565}), 1e-14);
}

TEST(FrameRotation, NoPrecessionAtJ2000AndRotationsKeepLengths) {
  const Matrix3 identity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_EQ(identity, precession_matrix(0));
  EXPECT_EQ(frame_bias(), icrf_to_mean_of_date(J2000_JD));
  // Each matrix times its transpose is the identity, years away from J2000
  // too (1800, 1950, 2100).
  for (const double jd : {2378496.5, 2433282.5, 2488070.0}) {
    SCOPED_TRACE(jd);
    const Matrix3 m = icrf_to_mean_of_date(jd);
    Matrix3 transposed{};
    for (int row = 0; row < 3; ++row) {
      for (int column = 0; column < 3; ++column) transposed[row][column] = m[column][row];
    }
    expect_matrix_near(identity, multiply(m, transposed), 1e-15);
  }
}

}  // namespace
