// The cases here reach the renderer through inputs that neither Money (always
// scale 2) nor the report's whole numbers (scale 0) produce.
#include "core/ledgerdb/number_format.h"

#include <gtest/gtest.h>

namespace chenglan {
namespace {

TEST(NumberFormat, DigitsAtAnyScale) {
    const struct {
        bool negative;
        const char* digits;
        int scale;
        const char* pattern;
        const char* expected;
    } cases[] = {
        {false, "12", -3, "#,##0", "12,000"},  // negative scale appends zeros
        {false, "00050", 2, "0.##", "0.5"},    // leading zeros are no digits
        {true, "", 0, "0;(0);零", "零"},       // empty digits are zero
        {false, "12345", 4, "0.000", "1.235"},
        {false, "9995", 3, "#,##0.00", "10.00"},  // the carry adds a digit
        {false, "5", 3, "0.00", "0.01"},          // first dropped digit decides
        {true, "5", 4, "0.00", "0.00"},           // below every kept digit: no "-0"
        {true, "5", 4, "0.00;-0.00;-", "-"},
        {false, "1", 9, "0.########", "0"},
        {false, "5", 0, "0-0", "05"},              // text inside the number is no placeholder
        {false, "123456", 2, "0.0,0", "1234.56"},  // a comma after the point does not group
        {false, "0", 0, "0;-0;z;ignored", "z"},    // a fourth section is ignored
        {true, "15", 1, "0.0 元;负0.0 元", "负1.5 元"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDecimal(c.negative, c.digits, c.scale, c.pattern), c.expected)
            << c.digits << "e-" << c.scale << " / " << c.pattern;
}

}  // namespace
}  // namespace chenglan
