#include "core/number_text.h"

#include "core/number_text_p.h"
#include "core/runtime_error.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace core {

namespace {

bool isSkippedBeforeNumber(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

const char16_t *skipDigits(const char16_t *p, const char16_t *end)
{
    while (p != end && isDigit(*p))
        ++p;
    return p;
}

// Copies the leading number of text into ascii, in the form from_chars reads (which takes no
// "+"). Returns false when the text does not begin with a number.
bool leadingNumberText(QStringView text, std::string &ascii)
{
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end && isSkippedBeforeNumber(*p))
        ++p;
    const char16_t *start = p;
    if (p != end && (*p == u'-' || *p == u'+'))
        ++p;

    const char16_t *const integerStart = p;
    p = skipDigits(p, end);
    bool hasDigits = p != integerStart;
    if (p != end && *p == u'.') {
        const char16_t *const fractionEnd = skipDigits(p + 1, end);
        if (hasDigits || fractionEnd != p + 1) {
            hasDigits = true;
            p = fractionEnd;
        }
    }
    if (!hasDigits)
        return false;

    if (p != end && (*p == u'e' || *p == u'E')) {
        const char16_t *exponent = p + 1;
        if (exponent != end && (*exponent == u'-' || *exponent == u'+'))
            ++exponent;
        const char16_t *const exponentEnd = skipDigits(exponent, end);
        if (exponentEnd != exponent)
            p = exponentEnd;
    }

    if (*start == u'+')
        ++start;
    // Every accepted character is ASCII, so narrowing each code unit is exact.
    ascii.resize(static_cast<std::size_t>(p - start));
    std::transform(start, p, ascii.begin(), [](char16_t c) { return static_cast<char>(c); });
    return true;
}

// from_chars reports overflow and underflow alike; tells them apart by the decimal exponent of
// the first significant digit. Out-of-range numbers are far from 1 either way.
bool isAboveRange(std::string_view number)
{
    std::size_t i = (number.front() == '-') ? 1 : 0;
    long long integerDigits = 0;
    long long fractionDigits = 0;
    bool inFraction = false;
    bool found = false;
    bool foundInFraction = false;
    long long digitsBefore = 0; // digits of the same part before the first significant one
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        const char c = number[i];
        if (c == '.') {
            inFraction = true;
            continue;
        }
        if (!found && c != '0') {
            found = true;
            foundInFraction = inFraction;
            digitsBefore = inFraction ? fractionDigits : integerDigits;
        }
        ++(inFraction ? fractionDigits : integerDigits);
    }
    if (!found)
        return false;
    const long long order
        = foundInFraction ? -(digitsBefore + 1) : integerDigits - digitsBefore - 1;

    long long exponent = 0;
    bool negativeExponent = false;
    if (i < number.size()) {
        ++i;
        if (number[i] == '-' || number[i] == '+')
            negativeExponent = number[i++] == '-';
        // Saturates far beyond any exponent that could bring the number back into range.
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1'000'000'000'000LL);
    }
    return order + (negativeExponent ? -exponent : exponent) >= 0;
}

template<typename T> T readLeadingNumber(QStringView text)
{
    std::string ascii;
    if (!leadingNumberText(text, ascii))
        return T(0);
    T value = 0;
    const char *const first = ascii.data();
    const char *const last = first + ascii.size();
    [[maybe_unused]] const auto [ptr, ec] = number_conversion::fromChars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
        if (isAboveRange(ascii))
            core::raiseOverflow();
        return ascii.front() == '-' ? -T(0) : T(0);
    }
    Q_ASSERT(ec == std::errc() && ptr == last);
    return value;
}

template<typename T> QString writeNumber(T value, int precision)
{
    if (value == 0)
        return QStringLiteral("0"); // also for a negative zero
    // The longest text is "-1.79769313486232e+308".
    std::array<char, 32> buffer {};
    [[maybe_unused]] const auto [end, ec] = number_conversion::toChars(
        buffer.data(), buffer.data() + buffer.size(), value, precision);
    Q_ASSERT(ec == std::errc());
    // to_chars already writes printf's %g form; only the exponent letter differs from %G.
    QString text(end - buffer.data(), Qt::Uninitialized);
    std::transform(
        buffer.data(), end, text.begin(), [](char c) { return QLatin1Char(c == 'e' ? 'E' : c); });
    return text;
}

} // namespace

double leadingNumber(QStringView text)
{
    return readLeadingNumber<double>(text);
}

float decimalToSingle(QStringView text)
{
    return readLeadingNumber<float>(text);
}

QString singleToText(float value)
{
    return writeNumber(value, 7);
}

QString doubleToText(double value)
{
    return writeNumber(value, 15);
}

float nearestSingle(double value)
{
    // Halfway between the largest finite single and 2^128: from here on, rounding gives infinity.
    constexpr double limit = 0x1.ffffffp+127;
    if (value >= limit)
        return std::numeric_limits<float>::infinity();
    if (value <= -limit)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

} // namespace core
