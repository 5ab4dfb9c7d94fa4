// Rotations from the ICRF and the J2000 ecliptic to the mean equator and
// equinox of date.
#include "frame_rotation.h"

#include <cmath>
#include <numbers>

namespace {

// Radians per arcsecond.
constexpr double RADIANS_PER_ARCSEC = std::numbers::pi / 648000.0;

// IAU 2000 frame bias, arcseconds: the offsets in longitude and obliquity of
// the J2000.0 mean pole from the ICRS pole, and the ICRS right ascension of
// the J2000.0 mean equinox.
constexpr double BIAS_LONGITUDE_ARCSEC = -0.041775;
constexpr double BIAS_OBLIQUITY_ARCSEC = -0.0068192;
constexpr double EQUINOX_OFFSET_ARCSEC = -0.0146;

}  // namespace

Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 product{};
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += a[row][k] * b[k][column];
      product[row][column] = sum;
    }
  }
  return product;
}

Vector3 rotate(const Matrix3& m, const Vector3& v) {
  Vector3 rotated{};
  for (int row = 0; row < 3; ++row) {
    double sum = 0;
    for (int k = 0; k < 3; ++k) sum += m[row][k] * v[k];
    rotated[row] = sum;
  }
  return rotated;
}

Matrix3 rotation_x(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return Matrix3{{{1, 0, 0}, {0, c, s}, {0, -s, c}}};
}

Matrix3 rotation_y(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return Matrix3{{{c, 0, -s}, {0, 1, 0}, {s, 0, c}}};
}

Matrix3 rotation_z(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return Matrix3{{{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
}

Matrix3 ecliptic_to_icrf() { return rotation_x(-J2000_OBLIQUITY_ARCSEC * RADIANS_PER_ARCSEC); }

Matrix3 frame_bias() {
  const double obliquity = J2000_OBLIQUITY_ARCSEC * RADIANS_PER_ARCSEC;
  const double xi0 = BIAS_LONGITUDE_ARCSEC * RADIANS_PER_ARCSEC * std::sin(obliquity);
  const double eta0 = BIAS_OBLIQUITY_ARCSEC * RADIANS_PER_ARCSEC;
  const double alpha0 = EQUINOX_OFFSET_ARCSEC * RADIANS_PER_ARCSEC;
  // B = R1(-eta0) R2(xi0) R3(dalpha0): the rightmost rotation acts first.
  return multiply(rotation_x(-eta0), multiply(rotation_y(xi0), rotation_z(alpha0)));
}

PrecessionAngles precession_angles(double centuries) {
  const double t = centuries;
  PrecessionAngles angles;
  angles.zetaArcsec = (2306.2181 + (0.30188 + 0.017998 * t) * t) * t;
  angles.zArcsec = (2306.2181 + (1.09468 + 0.018203 * t) * t) * t;
  angles.thetaArcsec = (2004.3109 + (-0.42665 - 0.041833 * t) * t) * t;
  return angles;
}

Matrix3 precession_matrix(double centuries) {
  const PrecessionAngles angles = precession_angles(centuries);
  const double zeta = angles.zetaArcsec * RADIANS_PER_ARCSEC;
  const double z = angles.zArcsec * RADIANS_PER_ARCSEC;
  const double theta = angles.thetaArcsec * RADIANS_PER_ARCSEC;
  // P = R3(-z) R2(theta) R3(-zeta).
  return multiply(rotation_z(-z), multiply(rotation_y(theta), rotation_z(-zeta)));
}

double centuries_since_j2000(double jdTT) { return (jdTT - J2000_JD) / DAYS_PER_CENTURY; }

Matrix3 icrf_to_mean_of_date(double jdTT) {
  return multiply(precession_matrix(centuries_since_j2000(jdTT)), frame_bias());
}
