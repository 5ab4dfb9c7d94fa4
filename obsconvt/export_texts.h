// The texts an export line holds for a time, an angle or a radar value that
// another file gives in another form: exact decimal arithmetic on the digits
// of that file, so that the same observation gives the same field texts, and
// through them the same record, from any file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// A decimal number held exactly: `units` times 10 to the power -`scale`,
/// with its sign.
struct ExactDecimal {
  bool negative = false;
  unsigned __int128 units = 0;
  int scale = 0;
};

/// Significant digits an ExactDecimal keeps; digits after them are dropped.
constexpr int EXACT_DIGITS = 30;

/// The number a text holds, exactly: a plain number (blanks around it, an
/// optional sign, digits with at most one point, an optional exponent of E or
/// e, a sign and digits) by its own digits, the first EXACT_DIGITS of them
/// counting; any other text by the 16 significant digits of the value
/// numeric_value gives it (0 for no digits). Throws what numeric_value throws.
ExactDecimal decimal_value(std::string_view text);

/// The number of digits after the point of a plain number's text (0 without
/// a point or for another text).
int decimals_of(std::string_view text);

/// a + b, exactly (as far as EXACT_DIGITS digits go).
ExactDecimal sum(const ExactDecimal& a, const ExactDecimal& b);
/// a times a whole factor, exactly.
ExactDecimal times(const ExactDecimal& a, std::uint64_t factor);

/// The magnitude of `value` divided by `divisor` (at least 1), as a whole
/// number of units of 10^-`decimals`, rounded half up: rounded_units(2.5, 0)
/// is 3, rounded_units(59.9996, 3) is 60000. A result beyond 2^64 - 1 gives
/// 2^64 - 1.
std::uint64_t rounded_units(const ExactDecimal& value, int decimals, std::uint64_t divisor = 1);

/// The number in `text` times 10 to the power `places`, as a text that
/// numeric_value reads to the double nearest that value: the digits of the
/// text with its exponent moved ("1.7935685089e8" and -6 give
/// "1.7935685089E2"). A text that is no plain number is returned as it
/// stands.
std::string shifted_text(std::string_view text, int places);

/// `value` with at least `width` digits, zeros in front: 7 and 2 give "07".
std::string padded(std::uint64_t value, int width);

/// A whole number of units of 10^-`decimals` as a decimal text with
/// `decimals` digits after the point and at least `width` before it:
/// 59320, 2, 3 give "59.320".
std::string fixed_units(std::uint64_t units, int width, int decimals);

/// The export fields of a time of day: the day of the month with the
/// fraction of the day, and the same as whole hours, minutes and seconds.
struct DayTexts {
  std::string day;  // "DD.dddddd": the day and the fraction to 6 decimals
  std::string wholeDay, hour, minute, second;  // "DD", "hh", "mm", "ss": to the nearest second
};

/// The texts of day `dayOfMonth` at `secondsOfDay` seconds after 0 h (a
/// second of 60, as a leap second has, counts past the day's 86,400 s): the
/// day with its fraction rounded half up to 6 decimals, and the time rounded
/// half up to the second, a day of 86,400 s or more running on into the next
/// day (day 31 at 86,400.5 s is 32.000006, and 32 at 00:00:01).
DayTexts day_texts(std::uint64_t dayOfMonth, const ExactDecimal& secondsOfDay);

/// The export fields of an angle: sign, whole degrees or hours, minutes and
/// seconds.
struct AngleTexts {
  std::string sign, whole, minutes, seconds;
};

/// Right ascension from a whole number of milliseconds of time, taken into
/// [0 h, 24 h): "HH", "MM", "SS.sss", no sign.
AngleTexts hours_texts(std::uint64_t milliseconds);
/// Declination from a whole number of hundredths of an arcsecond and its
/// sign: "+" or "-", "DD", "MM", "SS.ss". The sign stays with an angle that
/// rounds to 0.
AngleTexts degrees_texts(bool negative, std::uint64_t centiArcseconds);

/// True for a plain number: blanks around it, an optional sign, digits with
/// at most one point, an optional exponent (E or e, a sign, digits).
bool is_plain_number(std::string_view text);

/// The decimals an export line gives the seconds of RA (of time) and of the
/// declination (of arc).
constexpr int RA_SECONDS_DECIMALS = 3;
constexpr int DEC_SECONDS_DECIMALS = 2;

/// The place of the last written digit of a number `text` given in `unit`s:
/// `unit` over 10 to the power of its decimals ("59.32" seconds: 0.01).
double last_digit_place(double unit, std::string_view text);

/// The speed of light, km/s.
constexpr double SPEED_OF_LIGHT_KM_PER_S = 299792.458;
/// The powers of ten from the units of the files to those of the formulas.
constexpr int MICROSECONDS_TO_SECONDS = -6;
constexpr int MEGAHERTZ_TO_HERTZ = 6;

/// The text of a radar value as the export writes it: the 16 significant
/// digits of `value`, then 5 decimals, each rounded half up.
std::string radar_text(double value);
/// The range in km of a round-trip delay in seconds: c * delay / 2.
double range_km(double delaySeconds);
/// The range rate in km/day of a Doppler shift in Hz at a transmitter
/// frequency in Hz: -c * doppler / (2 * frequency) * 86400.
double range_rate_km_per_day(double dopplerHz, double frequencyHz);

/// The export's text of the range of the round-trip delay `delay`, a number
/// in units of 10 to the power `unitPower` seconds (MICROSECONDS_TO_SECONDS,
/// or 0 for seconds), shifted exactly. Throws what numeric_value throws, and
/// RunError 6 for a value no text can hold.
std::string range_text(std::string_view delay, int unitPower);
/// The frequency in Hz of the number `megahertz` in MHz, shifted exactly.
double frequency_hz(std::string_view megahertz);
/// The export's text of the range rate of the Doppler shift `doppler` in Hz
/// at `frequencyHz`, or of its magnitude when `magnitude` (an accuracy).
/// Throws what numeric_value throws, and RunError 6 for a value no text can
/// hold (no frequency).
std::string range_rate_text(std::string_view doppler, double frequencyHz, bool magnitude);

/// A date and time as ISO 8601 gives it, "YYYY-MM-DDThh:mm:ss.sssZ" (a
/// blank in place of the "T", the "Z" and the fraction optional), taken
/// apart: the year and month as written, the day of the month, and the
/// seconds since 0 h of that day (h * 3600 + m * 60 + s, exactly). Missing
/// parts count as 0, and a day that is no number as 0.
struct TimeParts {
  std::string year, month;
  std::uint64_t day = 0;
  ExactDecimal secondsOfDay;
};
TimeParts iso_time(std::string_view text);
