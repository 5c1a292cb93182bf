// The hour window's number reading and writing. Input: 4 bytes of a single's bits, 8 bytes of a
// double's bits, and the rest as typed text, one character per byte (Latin-1, so digits, signs,
// spaces, control characters and no-break spaces are all one byte away).
//
// Properties: nothing crashes and the only error is the overflow error; the parse ignores what
// follows the number and, on a text that is one plain decimal number, agrees with the C library;
// the seven- and fifteen-digit texts of finite numbers hold only "-", digits, "." and an
// exponent, have at most that many digits, and read back to within half a unit of their last
// digit.
#include "core/number_text.h"
#include "core/runtime_error.h"
#include "fuzz_support.h"

#include <QLocale>
#include <QString>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <optional>
#include <string>

using namespace core;
using core::RuntimeError;
using fuzz::require;

namespace {

// The oracle reads numbers in the C locale, whatever the process's locale is.
locale_t cLocale = nullptr;

// The value, or nothing when the parse raised the overflow error; any other error is a fault.
template<typename F> std::optional<double> reading(F parse)
{
    try {
        return double(parse());
    } catch (const RuntimeError &error) {
        require(error.kind() == RuntimeError::Kind::Overflow, "a parse raised another error");
        return std::nullopt;
    }
}

bool same(std::optional<double> a, std::optional<double> b)
{
    if (a.has_value() != b.has_value())
        return false;
    // Zeros of either sign are the same hour.
    return !a || *a == *b || (std::isnan(*a) && std::isnan(*b));
}

// A plain decimal number after optional spaces, as the C library reads it too: sign, digits with
// at most one point and a digit on either side of it, and an exponent with digits.
bool isPlainNumber(const std::string &s)
{
    std::size_t i = s.find_first_not_of(" \t\n\r\v\f");
    if (i == std::string::npos)
        return false;
    if (s[i] == '-' || s[i] == '+')
        ++i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == s.size();
}

void checkParse(const QString &typed)
{
    const std::optional<double> asDouble = reading([&] { return leadingNumber(typed); });
    const std::optional<double> asSingle = reading([&] { return decimalToSingle(typed); });

    // No number goes on with an "x", so what follows never counts.
    const QString followed = typed + QStringLiteral("x7");
    require(same(asDouble, reading([&] { return leadingNumber(followed); })),
        "text after the number changed the double");
    require(same(asSingle, reading([&] { return decimalToSingle(followed); })),
        "text after the number changed the single");

    const std::string latin1 = typed.toStdString();
    if (latin1.size() != std::size_t(typed.size()) || !isPlainNumber(latin1))
        return;
    errno = 0;
    const double expectedDouble = strtod_l(latin1.c_str(), nullptr, cLocale);
    const bool doubleOverflows = errno == ERANGE && std::isinf(expectedDouble);
    errno = 0;
    const float expectedSingle = strtof_l(latin1.c_str(), nullptr, cLocale);
    const bool singleOverflows = errno == ERANGE && std::isinf(expectedSingle);
    require(doubleOverflows ? !asDouble : asDouble && *asDouble == expectedDouble,
        "double parse differs from strtod");
    require(singleOverflows ? !asSingle : asSingle && *asSingle == double(expectedSingle),
        "single parse differs from strtof");
}

// "-", digits with at most one ".", then an optional "E", sign and digits; at most precision
// digits before the exponent; no space anywhere.
void checkShape(const QString &text, int precision)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-')
        ++i;
    int digits = 0;
    bool point = false;
    bool significant = false;
    for (; i < text.size() && text[i] != u'E'; ++i) {
        const QChar c = text[i];
        if (c == u'.') {
            require(!point, "two decimal points");
            point = true;
            continue;
        }
        require(c >= u'0' && c <= u'9', "a character that is no digit, sign, point or exponent");
        significant = significant || c != u'0';
        if (significant)
            ++digits;
    }
    require(digits <= precision, "more significant digits than the precision");
    if (i == text.size())
        return;
    ++i;
    require(i < text.size() && (text[i] == u'+' || text[i] == u'-'), "exponent without sign");
    for (++i; i < text.size(); ++i)
        require(text[i] >= u'0' && text[i] <= u'9', "exponent with a non-digit");
}

// The text reads back to the value within half a unit of its last significant digit.
void checkRoundTrip(const QString &text, double value, int precision)
{
    double back = 0;
    try {
        back = leadingNumber(text);
    } catch (const RuntimeError &) {
        // Fifteen digits of the largest doubles round past the double range.
        const long double written = strtold_l(text.toLatin1().constData(), nullptr, cLocale);
        require(std::fabs(written) > std::numeric_limits<double>::max(),
            "text of a number in range does not read back");
        return;
    }
    if (value == 0) {
        require(back == 0, "zero written as another value");
        return;
    }
    // The decimal exponent of the first digit, taken from the C library's own rounding to the
    // same number of digits.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
    const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);
    const long double halfUnit = 0.5L * std::pow(10.0L, exponent - (precision - 1));
    const long double error = std::fabs((long double)back - (long double)value);
    // The read-back double itself may sit a rounding step away from the decimal it reads.
    require(error <= halfUnit * (1 + 1e-12L) + std::fabs((long double)back) * 0x1p-52L,
        "text does not read back within half a unit of its last digit");
}

void checkWriting(float single, double dbl)
{
    const QString singleText = singleToText(single);
    const QString doubleText = doubleToText(dbl);
    require(!singleText.isEmpty() && !doubleText.isEmpty(), "empty number text");
    if (std::isfinite(single)) {
        checkShape(singleText, 7);
        checkRoundTrip(singleText, single, 7);
    }
    if (std::isfinite(dbl)) {
        checkShape(doubleText, 15);
        checkRoundTrip(doubleText, dbl, 15);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // A decimal comma wherever the toolkit or the C library would take one from the locale (the
    // C one only where the machine has the locale).
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    float single = 0;
    double dbl = 0;
    if (size >= sizeof single + sizeof dbl) {
        std::memcpy(&single, data, sizeof single);
        std::memcpy(&dbl, data + sizeof single, sizeof dbl);
        data += sizeof single + sizeof dbl;
        size -= sizeof single + sizeof dbl;
    }
    checkWriting(single, dbl);
    checkParse(QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
