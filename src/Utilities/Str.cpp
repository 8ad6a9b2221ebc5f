/*
 * Holds a value's raw text and converts it only when asked. The bool, int and float conversions
 * trim the blanks, test the whole remaining text and hand the untrimmed original to refuse when it
 * does not fit, so a caller that gets a result back needs no check of its own. asString returns
 * the text as it stands, blanks included.
 */
#include "Utilities/Str.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <utility>

namespace
{
char const* const kBlanks = " \t\r\n";
// Longer values are shown cut, so that the line stays one line.
constexpr std::size_t kShownLength = 40;

bool isDecimalText(std::string const& text)
{
    // Tests the characters, not their order: "1e" and "+" pass here and are caught by the end
    // check in asFloat.
    return !text.empty() && text.find_first_not_of("+-.0123456789eE") == std::string::npos;
}
} // namespace

Str::Str(std::string text, std::string key) : mText(std::move(text)), mKey(std::move(key))
{
}

void Str::refuse(std::string const& key, std::string const& value, char const* rule)
{
    std::string shown = value.size() > kShownLength ? value.substr(0, kShownLength) + "..." : value;
    for (char& c : shown)
    {
        if (c == '\n' || c == '\r' || c == '\t')
        {
            c = ' ';
        }
    }
    std::cerr << (key.empty() ? std::string("a configuration value") : key) << " holds \"" << shown
              << "\": " << rule << std::endl;
    std::exit(1);
}

std::string Str::trimmed() const
{
    std::size_t const first = mText.find_first_not_of(kBlanks);
    if (first == std::string::npos)
    {
        return std::string();
    }
    // For "  12\n" the first kept position is 2 and the last is 3, so the length is 2.
    return mText.substr(first, mText.find_last_not_of(kBlanks) - first + 1);
}

bool Str::asBool() const
{
    std::string word = trimmed();
    for (char& c : word)
    {
        // tolower is undefined for most negative values, which a plain char can hold; hence the
        // step through unsigned char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (word == "1" || word == "true")
    {
        return true;
    }
    if (word == "0" || word == "false")
    {
        return false;
    }
    refuse(mKey, mText, "1, true, 0 or false is expected");
}

int Str::asInt() const
{
    std::string const word = trimmed();
    // Skips exactly one sign: "-5" gives 1, while "+-5" and a lone "-" give 0 and then fail the
    // digit test.
    std::size_t const digits = word.find_first_not_of("+-") == 1 ? 1 : 0;
    bool whole = word.size() > digits && word.find_first_not_of("0123456789", digits) == std::string::npos;
    long long value = 0;
    if (whole)
    {
        // strtoll signals overflow through errno but never clears it, so an older error would
        // otherwise refuse a good number.
        errno = 0;
        value = std::strtoll(word.c_str(), nullptr, 10);
        whole = errno == 0 && value >= INT_MIN && value <= INT_MAX;
    }
    if (!whole)
    {
        refuse(mKey, mText, "a whole number is expected");
    }
    return static_cast<int>(value);
}

float Str::asFloat() const
{
    std::string const word = trimmed();
    char* end = nullptr;
    // strtod stops at the first character it cannot use: for "1.5.2" end points at the second dot,
    // short of the text's end, and the value is refused.
    double const value = isDecimalText(word) ? std::strtod(word.c_str(), &end) : 0.0;
    // "nan", "inf", hexadecimal text and numbers beyond single precision are none.
    if (!isDecimalText(word) || end != word.c_str() + word.size() ||
        !std::isfinite(static_cast<float>(value)))
    {
        refuse(mKey, mText, "a finite decimal number is expected");
    }
    return static_cast<float>(value);
}

std::string Str::asString() const
{
    return mText;
}
