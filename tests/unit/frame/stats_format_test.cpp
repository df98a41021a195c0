// The overlay's number format: general, 6 significant digits, exponents of
// three digits.
#include <gtest/gtest.h>

#include "frame/stats_overlay.h"

namespace {

TEST(GeneralNumber, SixSignificantDigitsAndThreeDigitExponents) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {300.0, "300"},
      {12.5, "12.5"},
      {0.1f, "0.1"},  // a float widened: 0.100000001490116 rounds to 0.1
      {0.0, "0"},
      {-0.0, "-0"},
      {10.0, "10"},
      {-150.25, "-150.25"},
      {1234567.0, "1.23457e+006"},
      {999999.0, "999999"},
      {999999.5, "1e+006"},  // rounds up into exponent notation
      {1e-5, "1e-005"},
      {0.0001, "0.0001"},
      {0.00012345678, "0.000123457"},
      {-2.5e-7, "-2.5e-007"},
      {1e100, "1e+100"},
      {1.5e300, "1.5e+300"},
      {3.4028234663852886e38, "3.40282e+038"},  // the largest float
  };
  for (const auto& c : cases) EXPECT_EQ(GeneralNumber(c.value), c.text) << c.text;
}

}  // namespace
