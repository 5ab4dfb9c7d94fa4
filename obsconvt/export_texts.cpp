// The texts an export line holds for a time, an angle or a radar value that
// another file gives in another form.
#include "export_texts.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <optional>

#include "digit_string.h"
#include "numeric_value.h"
#include "picture_mask.h"

namespace {

using Wide = unsigned __int128;

constexpr std::uint64_t SECONDS_PER_DAY = 86400;
constexpr std::uint64_t MILLISECONDS_PER_HOUR = 3600000;
constexpr std::uint64_t MILLISECONDS_PER_MINUTE = 60000;
constexpr std::uint64_t MILLISECONDS_PER_DAY = 24 * MILLISECONDS_PER_HOUR;
// Angles are counted in hundredths of an arcsecond: 3600 x 100 to the degree and 60 x 100 to the
// minute.
constexpr std::uint64_t CENTI_ARCSECONDS_PER_DEGREE = 360000;
constexpr std::uint64_t CENTI_ARCSECONDS_PER_MINUTE = 6000;
// One unit of the sixth decimal of a day is 0.0864 s.
constexpr int DAY_DECIMALS = 6;
// The units of an ExactDecimal stay below 10^36 and its scale at most 32, so
// that a product with a factor below 10^2 and a quotient by 10^scale times a
// divisor below 10^5 fit in 128 bits (below 3.4 * 10^38).
constexpr int MAX_UNIT_DIGITS = 36;
constexpr int MAX_SCALE = 32;

// Exact up to 10^38, the largest power of ten that 128 bits hold. An exponent of 0 or less gives
// 1.
Wide power_of_ten(int exponent) {
  Wide power = 1;
  for (int i = 0; i < exponent; ++i) power *= 10;
  return power;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A plain number taken apart: sign, the digits before and after the point,
// and the exponent.
struct PlainNumber {
  bool negative = false;
  // Views into the text that was parsed, which must outlive this struct.
  std::string_view integerDigits, fractionDigits;
  long long exponent = 0;
};

// Takes blanks, a sign, digits with an optional point and an optional exponent, and gives nothing
// unless the whole text fits. ".5" and "5." pass; ".", "1E" and "1 2" do not. The digits stay
// text, so no precision is lost here.
std::optional<PlainNumber> plain_number(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  PlainNumber number;
  std::size_t at = 0;
  // The text holds at least one character after the trimming, so reading text[at] needs no length
  // test. The increment steps over either sign, while the comparison records a minus.
  if (text[at] == '+' || text[at] == '-') number.negative = text[at++] == '-';
  const std::size_t integerStart = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  number.integerDigits = text.substr(integerStart, at - integerStart);
  if (at < text.size() && text[at] == '.') {
    const std::size_t fractionStart = ++at;
    while (at < text.size() && is_digit(text[at])) ++at;
    number.fractionDigits = text.substr(fractionStart, at - fractionStart);
  }
  if (number.integerDigits.empty() && number.fractionDigits.empty()) return std::nullopt;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    bool negativeExponent = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
      negativeExponent = text[at++] == '-';
    }
    const std::size_t exponentStart = at;
    // An exponent beyond any double's is held at a bound that still says
    // "huge" or "tiny".
    while (at < text.size() && is_digit(text[at])) {
      // The test comes before the multiplication, so the exponent ends at 999999 at the most.
      // Further digits are still stepped over, otherwise the end test below would refuse the text.
      if (number.exponent < 100000) number.exponent = number.exponent * 10 + (text[at] - '0');
      ++at;
    }
    if (at == exponentStart) return std::nullopt;
    if (negativeExponent) number.exponent = -number.exponent;
  }
  if (at != text.size()) return std::nullopt;
  return number;
}

// Keeps the units below 10^MAX_UNIT_DIGITS and the scale at most MAX_SCALE
// by dropping low digits.
void bound(ExactDecimal& value) {
  static const Wide LIMIT = power_of_ten(MAX_UNIT_DIGITS);
  // Dropping a digit divides the units by ten and lowers the scale by one, so the value changes by
  // the lost digit alone: 12345 units at scale 34 become 123 at scale 32. Digits are cut off, not
  // rounded.
  while ((value.units >= LIMIT && value.scale > -MAX_SCALE) || value.scale > MAX_SCALE) {
    value.units /= 10;
    --value.scale;
  }
  // Reached with too many units when the scale could go no lower; the number is then held at the
  // largest units.
  if (value.units >= LIMIT) value.units = LIMIT - 1;
}

ExactDecimal from_digits(const DigitString& digits) {
  ExactDecimal value;
  value.negative = digits.negative;
  for (const char c : digits.text()) value.units = value.units * 10 + static_cast<Wide>(c - '0');
  // The scale counts places after the point, the exponent powers of ten, hence the change of sign.
  // The scale may stay negative here.
  value.scale = -digits.exponent;
  bound(value);
  return value;
}

// The two numbers on one scale: the coarser one gains places while its units
// stay below 10^MAX_UNIT_DIGITS, then the finer one drops digits.
void align(ExactDecimal& x, ExactDecimal& y) {
  static const Wide LIMIT = power_of_ten(MAX_UNIT_DIGITS);
  // With equal scales x is the fine one and y the coarse one, and neither loop below runs.
  ExactDecimal& coarse = x.scale < y.scale ? x : y;
  ExactDecimal& fine = x.scale < y.scale ? y : x;
  // Growing the coarse number first keeps digits: 15 at scale 1 beside 25 at scale 2 becomes 150
  // at scale 2. Units below a tenth of the limit are still below the limit after the step.
  while (coarse.scale < fine.scale && coarse.units < LIMIT / 10) {
    coarse.units *= 10;
    ++coarse.scale;
  }
  while (fine.scale > coarse.scale) {
    fine.units /= 10;
    --fine.scale;
  }
}

}  // namespace

// Reads a plain number digit by digit, without passing through a double; other texts go through
// numeric_value and its double. "0.0250" skips its first zero, counts the next one as a place and
// ends as 250 units at scale 4.
ExactDecimal decimal_value(std::string_view text) {
  const std::optional<PlainNumber> number = plain_number(text);
  if (!number) return from_digits(to_digits(numeric_value(text)));
  ExactDecimal value;
  value.negative = number->negative;
  int kept = 0;
  long long scale = 0;
  // Leading zeros count for nothing but their place after the point; digits
  // past EXACT_DIGITS are dropped, those before the point keeping their place.
  auto take = [&](char c, bool afterPoint) {
    if (kept == 0 && c == '0') {
      if (afterPoint) ++scale;
      return;
    }
    // A digit before the point that is no longer kept lowers the scale, so the number keeps its
    // size.
    if (kept < EXACT_DIGITS) {
      value.units = value.units * 10 + static_cast<Wide>(c - '0');
      ++kept;
      if (afterPoint) ++scale;
    } else if (!afterPoint) {
      --scale;
    }
  };
  for (const char c : number->integerDigits) take(c, false);
  for (const char c : number->fractionDigits) take(c, true);
  // The exponent moves the point: "1.5E3" has 15 units at scale 1, which becomes scale -2, that is
  // 1500.
  scale -= number->exponent;
  // Zero leaves before the size tests, or a zero with a huge exponent would count as a huge
  // number. Its sign is kept, so "-0" remains negative.
  if (value.units == 0) return ExactDecimal{value.negative, 0, 0};
  // A scale below -MAX_SCALE means a number far beyond any double.
  if (scale < -MAX_SCALE) return ExactDecimal{value.negative, power_of_ten(MAX_UNIT_DIGITS) - 1, 0};
  // At such a scale bound() would drop every kept digit anyway, so the result is zero.
  if (scale > 2 * MAX_SCALE + EXACT_DIGITS) return ExactDecimal{value.negative, 0, 0};
  value.scale = static_cast<int>(scale);
  while (value.scale < 0) {
    value.units *= 10;
    ++value.scale;
  }
  bound(value);
  return value;
}

// Counts the digits written after the point, closing zeros included, and ignores the exponent:
// "1.50E3" has 2. A text that is no plain number has 0.
int decimals_of(std::string_view text) {
  const std::optional<PlainNumber> number = plain_number(text);
  return number ? static_cast<int>(number->fractionDigits.size()) : 0;
}

ExactDecimal sum(const ExactDecimal& a, const ExactDecimal& b) {
  ExactDecimal x = a;
  ExactDecimal y = b;
  align(x, y);
  ExactDecimal result;
  result.scale = x.scale;
  // Equal signs add the units. With different signs the smaller units are taken from the larger,
  // since unsigned units cannot go below zero, and the larger number gives the sign: 1.5 and -0.25
  // make 150 - 25 = 125 at scale 2.
  if (x.negative == y.negative) {
    result.negative = x.negative;
    result.units = x.units + y.units;
  } else if (x.units >= y.units) {
    result.negative = x.negative;
    result.units = x.units - y.units;
  } else {
    result.negative = y.negative;
    result.units = y.units - x.units;
  }
  bound(result);
  return result;
}

ExactDecimal times(const ExactDecimal& a, std::uint64_t factor) {
  ExactDecimal result = a;
  // Digits are dropped first where the product would not fit.
  while (factor != 0 && result.units > (std::numeric_limits<Wide>::max() / factor) / 10) {
    result.units /= 10;
    --result.scale;
  }
  result.units *= factor;
  bound(result);
  return result;
}

// Gives the size of value x 10^decimals / divisor, rounded to the nearest whole number with halves
// going up; the sign is left to the caller. 43200 seconds with 6 decimals and the divisor 86400
// give 500000, half a day.
std::uint64_t rounded_units(const ExactDecimal& value, int decimals, std::uint64_t divisor) {
  if (divisor == 0) divisor = 1;
  Wide numerator = value.units;
  Wide denominator = divisor;
  int shift = decimals - value.scale;  // the power of ten that multiplies the units
  // Places beyond the wanted decimals go into the denominator, so the units keep their low digits
  // until the one rounding below.
  while (shift < 0) {
    denominator *= 10;
    ++shift;
  }
  constexpr Wide MAX = std::numeric_limits<std::uint64_t>::max();
  while (shift > 0) {
    // A number too large for the next step gives the largest 64-bit value instead of wrapping
    // round.
    if (numerator > std::numeric_limits<Wide>::max() / 10) return static_cast<std::uint64_t>(MAX);
    numerator *= 10;
    --shift;
  }
  const Wide quotient = numerator / denominator;
  const Wide remainder = numerator % denominator;
  // This asks whether twice the remainder reaches the denominator, without doubling it, which
  // could overflow.
  const Wide rounded = quotient + (remainder >= denominator - remainder ? 1 : 0);
  return rounded > MAX ? static_cast<std::uint64_t>(MAX) : static_cast<std::uint64_t>(rounded);
}

// Multiplies by a power of ten in the exponent and leaves the digits alone: "-1.25E2" moved by 3
// becomes "-1.25E5". A text that is no plain number comes back as it was.
std::string shifted_text(std::string_view text, int places) {
  const std::optional<PlainNumber> number = plain_number(text);
  if (!number) return std::string(text);
  std::string shifted = number->negative ? "-" : "";
  shifted += number->integerDigits;
  if (!number->fractionDigits.empty()) {
    shifted += '.';
    shifted += number->fractionDigits;
  }
  shifted += 'E';
  shifted += std::to_string(number->exponent + places);
  return shifted;
}

// The width is a minimum: 7 in width 2 gives "07", but 123 keeps its three digits.
std::string padded(std::uint64_t value, int width) {
  const std::string digits = std::to_string(value);
  const int zeros = width - static_cast<int>(digits.size());
  std::string text(zeros > 0 ? static_cast<std::size_t>(zeros) : 0, '0');
  text += digits;
  return text;
}

// The width covers the whole part alone. The fraction is padded to its decimals, or 5007
// thousandths would read "05.7" instead of "05.007".
std::string fixed_units(std::uint64_t units, int width, int decimals) {
  const std::uint64_t scale = static_cast<std::uint64_t>(power_of_ten(decimals));
  std::string text = padded(units / scale, width);
  if (decimals > 0) {
    text += '.';
    text += padded(units % scale, decimals);
  }
  return text;
}

// The decimal day and the clock are rounded separately and may fall on different days. For day 5
// and 86399.7 s the day is "05.999997", while the clock rounds to 86400 s and gives day "06" at
// 00:00:00.
DayTexts day_texts(std::uint64_t dayOfMonth, const ExactDecimal& secondsOfDay) {
  DayTexts texts;
  const std::uint64_t fraction = rounded_units(secondsOfDay, DAY_DECIMALS, SECONDS_PER_DAY);
  const std::uint64_t dayUnits = static_cast<std::uint64_t>(power_of_ten(DAY_DECIMALS));
  // The fraction is added before the split, so one that rounds up to 1000000 carries into the day:
  // 86399.99 s of day 5 give "06.000000".
  texts.day = fixed_units(dayOfMonth * dayUnits + fraction, 2, DAY_DECIMALS);
  const std::uint64_t seconds = rounded_units(secondsOfDay, 0);
  const std::uint64_t clock = seconds % SECONDS_PER_DAY;
  texts.wholeDay = padded(dayOfMonth + seconds / SECONDS_PER_DAY, 2);
  texts.hour = padded(clock / 3600, 2);
  texts.minute = padded(clock / 60 % 60, 2);
  texts.second = padded(clock % 60, 2);
  return texts;
}

AngleTexts hours_texts(std::uint64_t milliseconds) {
  // An angle rounded up to a full 24 hours starts again at 0, so the hours stay within 00 to 23.
  milliseconds %= MILLISECONDS_PER_DAY;
  AngleTexts texts;
  texts.whole = padded(milliseconds / MILLISECONDS_PER_HOUR, 2);
  texts.minutes = padded(milliseconds / MILLISECONDS_PER_MINUTE % 60, 2);
  texts.seconds = fixed_units(milliseconds % MILLISECONDS_PER_MINUTE, 2, 3);
  return texts;
}

// The sign comes apart from the size because zero degrees cannot carry it: 181234 with a minus
// gives "-", "00", "30" and "12.34".
AngleTexts degrees_texts(bool negative, std::uint64_t centiArcseconds) {
  AngleTexts texts;
  texts.sign.assign(1, negative ? '-' : '+');
  texts.whole = padded(centiArcseconds / CENTI_ARCSECONDS_PER_DEGREE, 2);
  texts.minutes = padded(centiArcseconds / CENTI_ARCSECONDS_PER_MINUTE % 60, 2);
  texts.seconds = fixed_units(centiArcseconds % CENTI_ARCSECONDS_PER_MINUTE, 2, 2);
  return texts;
}

bool is_plain_number(std::string_view text) { return plain_number(text).has_value(); }

std::string radar_text(double value) {
  // Wide enough for any range the solar system gives; a value that does not
  // fit comes out in the mask's overflow form.
  constexpr MaskField RADAR_FIELD = {14, true, 5, false};
  std::string text;
  format_field(to_digits(value), RADAR_FIELD, text);
  // The blanks that fill the field on the left are cut; a text of blanks alone stays as it is.
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? text : text.substr(first);
}

// The delay covers the way out and back, hence the half.
double range_km(double delaySeconds) { return SPEED_OF_LIGHT_KM_PER_S * delaySeconds / 2; }

// unitPower is the power of ten that turns the delay into seconds, -6 for microseconds. It is
// applied to the text, which spares the rounding of a multiplication by a fraction that binary
// cannot hold exactly.
std::string range_text(std::string_view delay, int unitPower) {
  return radar_text(range_km(numeric_value(shifted_text(delay, unitPower))));
}

double frequency_hz(std::string_view megahertz) {
  return numeric_value(shifted_text(megahertz, MEGAHERTZ_TO_HERTZ));
}

std::string range_rate_text(std::string_view doppler, double frequencyHz, bool magnitude) {
  const double rate = range_rate_km_per_day(numeric_value(doppler), frequencyHz);
  // A positive Doppler shift gives a negative rate, so a value wanted as a size needs its sign
  // removed.
  return radar_text(magnitude ? std::fabs(rate) : rate);
}

// The place of the last written digit in the given unit: a unit of 15 and the text "12.3" give
// 1.5.
double last_digit_place(double unit, std::string_view text) {
  double power = 1;
  for (int i = decimals_of(text); i > 0; --i) power *= 10;
  return unit / power;
}

// A positive shift means that the target approaches, hence the minus, and the echo is shifted on
// both ways, hence the 2. The frequency must not be 0. A shift of 1 Hz at 8560 MHz gives about
// -1.513 km per day.
double range_rate_km_per_day(double dopplerHz, double frequencyHz) {
  return -SPEED_OF_LIGHT_KM_PER_S * dopplerHz / (2 * frequencyHz) * SECONDS_PER_DAY;
}

// Splits the text at the first "T" or blank after the leading ones, then the date at "-" and the
// clock at ":". "2023-07-06T12:30:15.5Z" gives day 6 and 45015.5 seconds. Year and month stay
// text.
TimeParts iso_time(std::string_view text) {
  TimeParts parts;
  const std::size_t first = text.find_first_not_of(' ');
  text = first == std::string_view::npos ? std::string_view() : text.substr(first);
  const std::size_t split = text.find_first_of("T ");
  const std::string_view date = text.substr(0, split);
  std::string_view clock =
      split == std::string_view::npos ? std::string_view() : text.substr(split + 1);
  if (!clock.empty() && (clock.back() == 'Z' || clock.back() == 'z')) clock.remove_suffix(1);

  std::string_view dateParts[3];
  std::size_t at = 0;
  for (std::string_view& part : dateParts) {
    // After the last part the position lies one past the end, which stops the loop; parts that are
    // not there stay empty. A position at the end itself still yields an empty part.
    if (at > date.size()) break;
    const std::size_t end = date.find('-', at);
    part = date.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? date.size() + 1 : end + 1;
  }
  parts.year = dateParts[0];
  parts.month = dateParts[1];
  const ExactDecimal day = decimal_value(dateParts[2]);
  // A day beyond any month's is held at a bound, so that its texts stay digits.
  constexpr std::uint64_t DAY_LIMIT = 100000;
  parts.day = day.negative ? 0 : rounded_units(day, 0);
  if (parts.day >= DAY_LIMIT) parts.day = 0;

  static constexpr std::uint64_t SECONDS_PER_PART[] = {3600, 60, 1};
  at = 0;
  for (const std::uint64_t seconds : SECONDS_PER_PART) {
    if (at > clock.size()) break;
    const std::size_t end = clock.find(':', at);
    const std::string_view part =
        clock.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    // The sum is kept in decimal, so the decimals of the seconds do not pass through binary
    // fractions. A part may have decimals of its own: "12.5" alone counts as 45000 seconds.
    parts.secondsOfDay = sum(parts.secondsOfDay, times(decimal_value(part), seconds));
    at = end == std::string_view::npos ? clock.size() + 1 : end + 1;
  }
  return parts;
}
