// Rotations of positions and velocities from the ICRF and from the J2000
// ecliptic to the mean equator and equinox of date, the frame of a .POS file.
#pragma once

#include <array>

/// A vector, and a 3 x 3 matrix row by row.
using Vector3 = std::array<double, 3>;
using Matrix3 = std::array<Vector3, 3>;

// ---- Constants ----

/// Julian Date of the epoch J2000.0 (2000 January 1.5 TT).
inline constexpr double J2000_JD = 2451545.0;
/// Days per Julian century.
inline constexpr double DAYS_PER_CENTURY = 36525.0;
/// Obliquity of the ecliptic at J2000.0 (IAU 1976), arcseconds.
inline constexpr double J2000_OBLIQUITY_ARCSEC = 84381.448;

// ---- Matrix arithmetic ----

/// The product a b.
Matrix3 multiply(const Matrix3& a, const Matrix3& b);
/// The product m v: `v` given in the frame that `m` rotates from, returned in
/// the frame it rotates to.
Vector3 rotate(const Matrix3& m, const Vector3& v);

/// Rotation of the coordinate axes about the x, y or z axis by `radians`,
/// anticlockwise seen from the positive end of the axis looking toward the
/// origin:
///   R1 = | 1    0      0   |   R2 = | cos  0  -sin |   R3 = |  cos  sin  0 |
///        | 0   cos    sin  |        |  0   1    0  |        | -sin  cos  0 |
///        | 0  -sin    cos  |        | sin  0   cos |        |   0    0   1 |
/// (the convention of the Explanatory Supplement to the Astronomical Almanac,
/// and of ERFA's eraRx, eraRy and eraRz).
Matrix3 rotation_x(double radians);
Matrix3 rotation_y(double radians);
Matrix3 rotation_z(double radians);

// ---- Frames ----

/// From the J2000 ecliptic of JPL's tables to the ICRF equator: R1(-eps0),
/// eps0 = 84381.448". JPL's ecliptic frame is the ICRF turned about the ICRF
/// x axis by that obliquity (Horizons documentation, "Ecliptic of J2000.0").
Matrix3 ecliptic_to_icrf();

/// The IAU 2000 frame bias, from the ICRS to the mean equator and equinox of
/// J2000.0: B = R1(-eta0) R2(xi0) R3(dalpha0), with xi0 = dpsi_bias sin eps0,
/// dpsi_bias = -0.041775", eta0 = deps_bias = -0.0068192" and the equinox
/// offset dalpha0 = -0.0146".
/// Reference: IERS Conventions (2003), IERS Technical Note 32, chapter 5
/// (frame bias of the IAU 2000 precession-nutation model, after Chapront,
/// Chapront-Touze and Francou 2002).
Matrix3 frame_bias();

/// The IAU 1976 precession angles zeta, z and theta, in arcseconds, from the
/// mean equator and equinox of J2000.0 to those of the date `centuries`
/// Julian centuries of TT after J2000.0 (negative before it):
///   zeta  = 2306.2181" T + 0.30188" T^2 + 0.017998" T^3
///   z     = 2306.2181" T + 1.09468" T^2 + 0.018203" T^3
///   theta = 2004.3109" T - 0.42665" T^2 - 0.041833" T^3
/// Reference: Lieske, Lederle, Fricke and Morando 1977, Astron. Astrophys.
/// 58, 1-16 (the expressions for a start epoch of J2000.0). Good for some
/// centuries on either side of J2000.0; the polynomials are evaluated for any
/// T.
struct PrecessionAngles {
  double zetaArcsec = 0, zArcsec = 0, thetaArcsec = 0;
};
PrecessionAngles precession_angles(double centuries);

/// The IAU 1976 precession matrix from the mean equator and equinox of
/// J2000.0 to those of the date: P = R3(-z) R2(theta) R3(-zeta).
Matrix3 precession_matrix(double centuries);

/// Julian centuries of TT from J2000.0 to the Julian Date `jdTT`:
/// (jdTT - 2451545) / 36525.
double centuries_since_j2000(double jdTT);

/// From the ICRF to the mean equator and equinox of the date `jdTT` (a Julian
/// Date in TT): the precession matrix of that date times the frame bias, P B.
/// Positions and velocities are both rotated by it; the slow turning of the
/// frame itself (50" a year) is not added to the velocities.
Matrix3 icrf_to_mean_of_date(double jdTT);
