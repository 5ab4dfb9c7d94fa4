#!/usr/bin/env python3
"""Writes the synthetic flyby table of tests/testdata/formats/vectors again on JPL's J2000 ecliptic.

    python3 make_ecliptic_tables.py SYNTHETIC.csv OUTPUT_DIR

The six states of horizons-layout-flyby-synthetic.csv (geocentric, ICRF equator, km and km/s)
are turned about the x axis onto the ecliptic of J2000.0 (y' = y cos e + z sin e,
z' = -y sin e + z cos e, e = 84381.448") in exact decimal arithmetic (40 digits), then written
with the 16 significant digits a Horizons table gives:

- horizons-flyby-ecliptic-au.csv: au and au/day (1 au = 149597870.700 km), CSV, the older
  header (Reference frame ICRF/J2000.0, Coordinate systm Ecliptic and Mean Equinox of Reference
  Epoch), as the real table of the samples has it;
- horizons-flyby-ecliptic-km-d.txt: km and km/day, the text layout with the light time, range
  and range rate (four lines an epoch), today's header (Reference frame Ecliptic of J2000.0).

Both have LF line ends, as Horizons sends its tables.

Converted, both must give the .POS of the synthetic table itself. Nothing here uses the
converter's code.
"""

import decimal
import os
import sys
from decimal import Decimal

decimal.getcontext().prec = 40
D = Decimal
KM_PER_AU = D("149597870.700")
SECONDS_PER_DAY = D(86400)
LIGHT_KM_PER_S = D("299792.458")


def pi():
    # Machin: pi = 16 atan(1/5) - 4 atan(1/239).
    def atan_inverse(n):
        total, term, k, sign = D(0), D(1) / n, 1, 1
        while term != 0:
            total += sign * term / k
            term /= n * n
            k += 2
            sign = -sign
        return total
    return 16 * atan_inverse(D(5)) - 4 * atan_inverse(D(239))


def sin_cos(x):
    s, c, term, n = D(0), D(0), D(1), 0
    while True:
        if n % 4 == 0:
            c += term
        elif n % 4 == 1:
            s += term
        elif n % 4 == 2:
            c -= term
        else:
            s -= term
        n += 1
        term = term * x / n
        if abs(term) < D(10) ** -45:
            return s, c


OBLIQUITY = D("84381.448") * pi() / 648000
SIN_E, COS_E = sin_cos(OBLIQUITY)


def to_ecliptic(v):
    x, y, z = v
    return (x, y * COS_E + z * SIN_E, -y * SIN_E + z * COS_E)


def horizons_number(value):
    """The number as Horizons writes it: a blank or "-", one digit, 15 decimals, E and the
    exponent, rounded half up on the decimal digits."""
    digits = abs(value).scaleb(-abs(value).adjusted())
    rounded = digits.quantize(D("1E-15"), rounding=decimal.ROUND_HALF_UP)
    exponent = abs(value).adjusted()
    if rounded >= 10:
        rounded, exponent = (rounded / 10).quantize(D("1E-15")), exponent + 1
    text = f"{rounded}E{exponent:+03d}"
    return ("-" if value < 0 else " ") + text


def states(path):
    with open(path, "rb") as f:
        lines = f.read().decode("latin-1").replace("\r\n", "\n").split("\n")
    rows = lines[lines.index("$$SOE") + 1:lines.index("$$EOE")]
    for row in rows:
        fields = [field.strip() for field in row.split(",")]
        numbers = [D(field) for field in fields[2:8]]
        yield fields[0], fields[1], numbers[:3], numbers[3:]


HEADER = """*******************************************************************************
SYNTHETIC SAMPLE: the states of horizons-layout-flyby-synthetic.csv turned onto
the ecliptic of J2000.0 (84381.448 arcsec about x), in {units},
as a Horizons VECTORS table would give them. Not Horizons output.
*******************************************************************************
Target body name: synthetic flyby body
Center body name: Earth (399)                     {{source: synthetic}}
Center-site name: GEOCENTRIC
*******************************************************************************
Output units    : {units_line}
Output type     : GEOMETRIC cartesian states
Output format   : {format}
{frame}*******************************************************************************
"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, folder = sys.argv[1:]
    epochs = list(states(source))

    csv = [HEADER.format(units="au and au/day", units_line="AU-D",
                         format="2 (position and velocity)",
                         frame="Reference frame : ICRF/J2000.0\n"
                               "Coordinate systm: Ecliptic and Mean Equinox of Reference Epoch\n")]
    csv.append("            JDTDB,            Calendar Date (TDB),                      X,"
               "                      Y,                      Z,                     VX,"
               "                     VY,                     VZ,\n")
    csv.append("*" * 79 + "\n$$SOE\n")
    for jd, date, position, velocity in epochs:
        numbers = [p / KM_PER_AU for p in to_ecliptic(position)]
        numbers += [v * SECONDS_PER_DAY / KM_PER_AU for v in to_ecliptic(velocity)]
        csv.append(f"{jd}, {date}, " + ", ".join(horizons_number(n) for n in numbers) +
                   ",\n")
    csv.append("$$EOE\n" + "*" * 79 + "\n")

    text = [HEADER.format(units="km and km/day", units_line="KM-D",
                          format="3 (position, velocity, LT, range, range-rate)",
                          frame="Reference frame : Ecliptic of J2000.0\n")]
    text.append("JDTDB\n   X     Y     Z\n   VX    VY    VZ\n   LT    RG    RR\n")
    text.append("*" * 79 + "\n$$SOE\n")
    for jd, date, position, velocity in epochs:
        x, y, z = to_ecliptic(position)
        vx, vy, vz = (v * SECONDS_PER_DAY for v in to_ecliptic(velocity))
        distance = (x * x + y * y + z * z).sqrt()
        rate = (x * vx + y * vy + z * vz) / distance
        n = horizons_number
        text.append(f"{jd} = {date.strip()} TDB \n")
        text.append(f" X ={n(x)} Y ={n(y)} Z ={n(z)}\n")
        text.append(f" VX={n(vx)} VY={n(vy)} VZ={n(vz)}\n")
        text.append(f" LT={n(distance / LIGHT_KM_PER_S / SECONDS_PER_DAY)} RG={n(distance)}"
                    f" RR={n(rate)}\n")
    text.append("$$EOE\n" + "*" * 79 + "\n")

    for name, parts in (("horizons-flyby-ecliptic-au.csv", csv),
                        ("horizons-flyby-ecliptic-km-d.txt", text)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write("".join(parts).encode("latin-1"))


if __name__ == "__main__":
    main()
