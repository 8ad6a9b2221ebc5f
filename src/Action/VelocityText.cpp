/*
 * Writes a float as decimal text with integer arithmetic when it is a whole number of thousandths,
 * and hands other values to snprintf. AppendVelocityText rounds to thousandths, checks that
 * dividing back gives the same float, then appends sign, whole part and trimmed decimals.
 */
#include "Action/VelocityText.h"

#include <cmath>
#include <cstdio>

namespace
{
// Below this many thousandths a float holds the three-decimal value closely enough that six
// significant digits give back exactly those decimals.
constexpr double kExactThousandths = 1e6;

void appendUnsigned(std::string& out, unsigned long value)
{
    char digits[24];
    int count = 0;
    // Digits come out lowest first, hence the buffer and the backward copy; testing after the body
    // lets 0 yield one digit.
    do
    {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0)
    {
        out += digits[--count];
    }
}

void appendGeneral(std::string& out, float value)
{
    char text[32];
    int const length = std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    out.append(text, static_cast<std::size_t>(length));
}
} // namespace

void AppendVelocityText(std::string& out, float value)
{
    double const thousandths = std::round(static_cast<double>(value) * 1000.0);
    // NaN and infinity fail the magnitude test, and 0.0001 rounds to 0, which does not divide back
    // to it, so these take the general path.
    bool const exact =
        std::fabs(thousandths) < kExactThousandths && static_cast<float>(thousandths) / 1000.0f == value;
    // A negative zero keeps its sign in the stream's text.
    if (!exact || (thousandths == 0.0 && std::signbit(value)))
    {
        appendGeneral(out, value);
        return;
    }
    if (thousandths < 0.0)
    {
        out += '-';
    }
    unsigned long const whole = static_cast<unsigned long>(std::fabs(thousandths));
    appendUnsigned(out, whole / 1000);
    unsigned long const decimals = whole % 1000;
    if (decimals == 0)
    {
        return;
    }
    // For -12.05 whole is 12050 and decimals is 50: digits 0, 5, 0, of which two are kept.
    char const digits[3] = {static_cast<char>('0' + decimals / 100),
                            static_cast<char>('0' + decimals / 10 % 10),
                            static_cast<char>('0' + decimals % 10)};
    out += '.';
    out.append(digits, digits[2] != '0' ? 3 : (digits[1] != '0' ? 2 : 1));
}
