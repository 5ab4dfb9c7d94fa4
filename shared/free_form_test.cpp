// Tests of free-form numbers.
#include "free_form.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>

namespace {

TEST(FreeFormText, Doubles) {
  struct Row {
    double value;
    const char* expected;
  };
  const Row rows[] = {
      {92451234.5, " 92451234.5 "},
      {-1.5, "-1.5 "},
      {0.006778, " .006778 "},
      {0.0, " 0 "},
      {-0.0, " 0 "},
      {123456789012345.0, " 123456789012345 "},
      {1234567890123456.0, " 1.23456789012346D+15 "},
      {1e15, " 1D+15 "},
      {1.5e-16, " 1.5D-16 "},
      {1e-15, " .000000000000001 "},
      {1e-16, " 1D-16 "},
      {0.1 + 0.2, " .3 "},
      {0.9999999999999999, " 1 "},
      {2451234.123456789, " 2451234.12345679 "},
      // Own cases.
      {1.0, " 1 "},
      {100.0, " 100 "},
      {-0.5, "-.5 "},
      {0.000001, " .000001 "},
      {999999999999999.0, " 999999999999999 "},
      {12345678901234.5, " 12345678901234.5 "},
      // 123456789012345.59375: sixteen digits round up to ...456, fifteen to ...46.
      {123456789012345.6, " 123456789012346 "},
      // 999999999999999.875: the rounding carries into a sixteenth digit.
      {999999999999999.9, " 1D+15 "},
      // Rounded twice on the decimal digits, to 16 and then to 15: the exact
      // values 0.1234567890123454831 and 1.2345678901234549141 would round down.
      {0.12345678901234548, " .123456789012346 "},
      {1.2345678901234549, " 1.23456789012346 "},
      {123456789012344.5, " 123456789012345 "},  // an exact half rounds up
      {1.0000000000000002, " 1 "},
      {1.23e-14, " 1.23D-14 "},         // e = -16: exponent form
      {1.2e-14, " .000000000000012 "},  // e = -15: still fixed form
      {-1.5e20, "-1.5D+20 "},
      {1e100, " 1D+100 "},
      {1e-100, " 1D-100 "},
      {-DBL_MAX, "-1.79769313486232D+308 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value);
    EXPECT_EQ(row.expected, free_form_text(row.value));
  }
}

TEST(FreeFormText, Integers) {
  struct Row {
    std::int32_t value;
    const char* expected;
  };
  const Row rows[] = {
      {1, " 1 "},
      {-1, "-1 "},
      {0, " 0 "},
      {1000, " 1000 "},
      {2147483647, " 2147483647 "},
      {-2147483647 - 1, "-2147483648 "},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.value);
    EXPECT_EQ(row.expected, free_form_text(row.value));
  }
}

}  // namespace
