// Picture masks: numbers written into fixed fields such as "###.####### ".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_digits.h"

/// One numeric field of a picture mask.
struct MaskField {
  int intPositions = 0;  // positions before the point, the "+" included
  bool hasPoint = false;
  int decimals = 0;
  bool plusSign = false;
};

/// A parsed picture mask such as "###.####### ": literal texts and "#" fields.
/// Throws RunError 5 for a mask without a field or with a field wider than 24.
class PictureMask {
 public:
  explicit PictureMask(std::string_view mask);

  int field_count() const { return static_cast<int>(fields_.size()); }
  const MaskField& field(int index) const { return fields_[index]; }
  /// The literal text before field `index`; index field_count() gives the text
  /// after the last field.
  std::string_view literal(int index) const { return literals_[index]; }

 private:
  std::vector<MaskField> fields_;
  std::vector<std::string> literals_;
};

/// Appends `number` written into `field`, overflow forms included: "%" and
/// the full number when it needs 1 to 4 more positions than the field has,
/// "%" and an exponent form inside the field when it needs more.
void format_field(const DigitString& number, const MaskField& field, std::string& out);

/// The most characters format_fixed writes: a field of 24 positions.
constexpr int MAX_FIXED_TEXT = 24;
/// Writes `value` into `field` from `out` exactly as format_field writes its
/// digits, by integer arithmetic on the digits alone, and returns the end of
/// the text. Returns nullptr, having written nothing that counts, when it
/// cannot decide: a value that does not fit the field (an overflow form), one
/// whose digits it cannot take exactly (beyond about 1E-7 to 9E18), or a field
/// of more than 18 decimals (9 for an integer). Throws RunError 6 for an
/// infinite or undefined value, as to_digits does.
char* format_fixed(double value, const MaskField& field, char* out);
char* format_fixed(std::int32_t value, const MaskField& field, char* out);
