/*
 * Checks the conversions between text and floating-point numbers in both directions, for single
 * and double precision. Row-by-row number results are compared bit for bit, so the sign of zero
 * and the last bit count. Text beyond the range must end in an Overflow error, while rounding a
 * double to single gives an infinity instead. Written texts are compared with fixed rows, then
 * with printf over a sweep of bit patterns, and single texts are also read back through
 * leadingNumber. The C locale has to be set before the printf comparison runs.
 */
#include "core/number_text.h"
#include "core/runtime_error.h"
#include "support/raised.h"

#include <QTest>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <regex>

using namespace core;
using core::RuntimeError;

namespace {

// std::bit_cast, which emscripten's C++ library lacks.
template<typename To, typename From> To bitCast(const From &from)
{
    // The copy below reads sizeof(To) bytes from the source, so a larger target would read past
    // its end and a smaller one would lose bits.
    static_assert(sizeof(To) == sizeof(From));
    To to;
    // Copying the bytes is the defined way to look at a float as an integer; reading it through a
    // cast pointer would break the aliasing rule.
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Bit for bit, so that 0 and -0 differ and no fuzzy comparison hides a wrong last bit.
bool sameBits(double a, double b)
{
    // 0.0 has the pattern 0 and -0.0 has just the top bit set, so they differ here although ==
    // calls them equal.
    return bitCast<quint64>(a) == bitCast<quint64>(b);
}

// Infinities compare properly as well, since each sign of infinity has a single bit pattern. The
// rows of nearestSingle rely on that.
bool sameBits(float a, float b)
{
    return bitCast<quint32>(a) == bitCast<quint32>(b);
}

// Seventeen significant digits are enough to tell any two doubles apart, and %a shows the bits in
// hexadecimal. The longest finite result is about 50 characters, so it fits the buffer.
QByteArray exact(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g (%a)", v, v);
    return text;
}

// Singles may be passed too: widening to double is exact, so the message shows the value that was
// really compared.
QByteArray mismatch(double got, double expected)
{
    return "got " + exact(got) + ", expected " + exact(expected);
}

using test_support::raised;

// What printf's %G writes, the reference for the number texts.
QString printfG(double v, int precision)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", precision, v);
    const QString written = QString::fromLatin1(text);
    // printf keeps the sign of negative zero, while the conversions write a plain 0. Just that one
    // text is changed; a nonzero value keeps a significant digit under %G and so cannot print as
    // "-0".
    return written == QLatin1String("-0") ? QStringLiteral("0") : written;
}

QString repeated(char c, int count)
{
    return QString(count, QLatin1Char(c));
}

} // namespace

// Qt Test runs initTestCase once before the first test slot. The others follow the pattern of a
// _data slot that fills the rows and a test slot that fetches them by column name.
class TstNumberText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void leadingNumber_data();
    void leadingNumber();
    void leadingNumberOfLongText_data();
    void leadingNumberOfLongText();
    void leadingNumberBeyondDoubleRange_data();
    void leadingNumberBeyondDoubleRange();

    void decimalToSingle_data();
    void decimalToSingle();
    void decimalToSingleBeyondSingleRange_data();
    void decimalToSingleBeyondSingleRange();

    void nearestSingle_data();
    void nearestSingle();
    void singleToText_data();
    void singleToText();
    void doubleToText_data();
    void doubleToText();
    void textsMatchPrintf();

    void singleTextRoundTrip_data();
    void singleTextRoundTrip();
};

// Qt Test finds this slot by its name. Under a locale with a decimal comma, snprintf would write
// 15,3 and textsMatchPrintf would fail on correct texts.
void TstNumberText::initTestCase()
{
    // The printf reference must write ".", as the conversions under test always do.
    std::setlocale(LC_ALL, "C");
}

// The reader takes the longest valid number at the start and ignores the rest, so "1.2.3" gives
// 1.2. Text without a number gives 0 and no error; just a value too large for a double raises one.
void TstNumberText::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // No number at the start.
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    QTest::newRow("point alone") << QStringLiteral(".") << 0.0;
    // A sign without digits gives plain 0, not -0. The bitwise comparison would notice the
    // difference, and the same holds for "-Infinity" below.
    QTest::newRow("minus alone") << QStringLiteral("-") << 0.0;
    QTest::newRow("plus alone") << QStringLiteral("+") << 0.0;
    QTest::newRow("exponent alone") << QStringLiteral("e5") << 0.0;
    QTest::newRow("point and exponent") << QStringLiteral(".e5") << 0.0;
    QTest::newRow("space after sign") << QStringLiteral("- 5") << 0.0;
    QTest::newRow("two signs") << QStringLiteral("+-5") << 0.0;
    // Hexadecimal is not understood: the result has to be 0, not 16.
    QTest::newRow("hexadecimal") << QStringLiteral("0x10") << 0.0;
    QTest::newRow("inf") << QStringLiteral("inf") << 0.0;
    QTest::newRow("negative infinity") << QStringLiteral("-Infinity") << 0.0;
    QTest::newRow("nan") << QStringLiteral("nan") << 0.0;
    QTest::newRow("no-break space") << QString::fromUtf16(u"\u00a05") << 0.0;
    // Just the digits 0 to 9 of ASCII count; other Unicode digits end the number.
    QTest::newRow("fullwidth digit") << QString::fromUtf16(u"\uff15") << 0.0;
    QTest::newRow("later digits") << QStringLiteral("at 5") << 0.0;

    // What comes before the number.
    QTest::newRow("spaces, tab, line break") << QStringLiteral("  \t\n 5") << 5.0;
    QTest::newRow("cr, vt, ff") << QStringLiteral("\r\v\f7") << 7.0;
    QTest::newRow("plus") << QStringLiteral("+5") << 5.0;
    QTest::newRow("minus") << QStringLiteral("-5") << -5.0;
    QTest::newRow("minus zero") << QStringLiteral("-0") << -0.0;

    // The number itself and where it ends.
    QTest::newRow("leading point") << QStringLiteral(".5") << 0.5;
    QTest::newRow("trailing point") << QStringLiteral("5.") << 5.0;
    QTest::newRow("trailing point, exponent") << QStringLiteral("5.e2") << 500.0;
    QTest::newRow("exponent") << QStringLiteral("1e3") << 1000.0;
    QTest::newRow("capital exponent") << QStringLiteral("2E2") << 200.0;
    QTest::newRow("exponent plus") << QStringLiteral("1e+2") << 100.0;
    QTest::newRow("exponent minus") << QStringLiteral("25e-1") << 2.5;
    // An e without digits after it does not belong to the number, so the reader has to step back
    // and keep the 1. The same goes when a sign follows the e.
    QTest::newRow("exponent without digits") << QStringLiteral("1e") << 1.0;
    QTest::newRow("exponent sign without digits") << QStringLiteral("1e+") << 1.0;
    QTest::newRow("exponent minus then letter") << QStringLiteral("3E-x") << 3.0;
    QTest::newRow("point after exponent") << QStringLiteral("5e3.2") << 5000.0;
    QTest::newRow("comma") << QStringLiteral("1,5") << 1.0;
    QTest::newRow("space inside") << QStringLiteral("5 7") << 5.0;
    QTest::newRow("line break inside") << QStringLiteral("5\n7") << 5.0;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7.0;
    QTest::newRow("trailing zero") << QStringLiteral("12.30") << 12.3;
    QTest::newRow("two points") << QStringLiteral("1.2.3") << 1.2;
    QTest::newRow("9 pm") << QStringLiteral("9 pm") << 9.0;
    QTest::newRow("tenth") << QStringLiteral("0.1") << 0.1;
    QTest::newRow("pi") << QStringLiteral("3.14159265") << 3.14159265;

    // Rounding at the ends of the double range.
    QTest::newRow("largest double") << QStringLiteral("1.7976931348623157e308") << DBL_MAX;
    // The limit lies halfway between DBL_MAX and 2^1024, at about 1.79769313486231581e308. This
    // text is just below it and rounds down, while the one ending in 159 is above it and
    // overflows.
    QTest::newRow("rounds down to largest") << QStringLiteral("1.7976931348623158e308") << DBL_MAX;
    // 0.001 times 10^311 is 1e308, which fits, although the exponent alone is past 308. The range
    // must be judged on the complete value.
    QTest::newRow("large through exponent") << QStringLiteral("0.001e311") << 1e308;
    QTest::newRow("smallest denormal")
        << QStringLiteral("4.9406564584124654e-324") << std::numeric_limits<double>::denorm_min();
    // Half of the smallest denormal is about 2.47e-324. 3e-324 is above that and rounds up to it,
    // while 1000e-327, which is 1e-324, is below and becomes 0.
    QTest::newRow("rounds up to smallest denormal")
        << QStringLiteral("3e-324") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("denormal") << QStringLiteral("1e-310") << 1e-310;
    QTest::newRow("underflow") << QStringLiteral("1e-400") << 0.0;
    // Underflow is no error, and the sign survives it: the result is -0.
    QTest::newRow("negative underflow") << QStringLiteral("-1e-400") << -0.0;
    QTest::newRow("underflow, integer digits") << QStringLiteral("1000e-327") << 0.0;
    QTest::newRow("underflow, fraction digits") << QStringLiteral("0.000001e-320") << 0.0;
    // Zero digits stay zero whatever the exponent, so a large exponent alone must not count as
    // overflow.
    QTest::newRow("zero, huge exponent") << QStringLiteral("0.000e99999") << 0.0;
    // The digits alone stand for 10^400, beyond a double, and the exponent brings them back to 1.
    // Converting the digits first and scaling afterwards would overflow.
    QTest::newRow("many digits, small exponent")
        << QStringLiteral("1") + repeated('0', 400) + QStringLiteral("e-400") << 1.0;
}

void TstNumberText::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double got = core::leadingNumber(text);
    QVERIFY2(sameBits(got, expected), mismatch(got, expected).constData());
}

void TstNumberText::leadingNumberOfLongText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const int n = 40000;
    QTest::newRow("spaces first") << repeated(' ', n) + QStringLiteral("5") << 5.0;
    QTest::newRow("leading zeros") << repeated('0', n) + QStringLiteral("5 pm") << 5.0;
    QTest::newRow("third") << QStringLiteral("0.") + repeated('3', n) << 1.0 / 3.0;
    // The fraction holds 39999 zeros and then a 1, which is 10^-40000. Multiplied by 10^40000 it
    // is exactly 1, so position and exponent have to be added before the range is checked.
    QTest::newRow("zeros in fraction, exponent")
        << QStringLiteral("0.") + repeated('0', n - 1) + QStringLiteral("1e40000") << 1.0;
    QTest::newRow("zeros in integer, exponent")
        << QStringLiteral("1") + repeated('0', n) + QStringLiteral("e-40000 o'clock") << 1.0;
    // 2^53 + 1 lies halfway between two doubles: only a digit far down the text decides.
    QTest::newRow("halfway, rounds to even")
        << QStringLiteral("9007199254740993.") + repeated('0', n) << 9007199254740992.0;
    // Doubles are 2 apart here: ...992 and ...994. The tie in the row above goes to ...992, whose
    // mantissa is even; the final 1 after 40000 zeros lifts this value over the middle, so no
    // digit may be dropped unseen.
    QTest::newRow("just above halfway") << QStringLiteral("9007199254740993.") + repeated('0', n)
            + QStringLiteral("1") << 9007199254740994.0;
    QTest::newRow("underflow") << QStringLiteral("0.") + repeated('0', n) + QStringLiteral("1")
                               << 0.0;
    // An exponent of 40000 nines fits no integer type, so it has to be capped while it is read.
    // Wrapping round could turn this underflow into an ordinary number.
    QTest::newRow("long negative exponent") << QStringLiteral("-1e-") + repeated('9', n) << -0.0;
}

void TstNumberText::leadingNumberOfLongText()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    const double got = core::leadingNumber(text);
    QVERIFY2(sameBits(got, expected), mismatch(got, expected).constData());
}

void TstNumberText::leadingNumberBeyondDoubleRange_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("1e400") << QStringLiteral("1e400");
    QTest::newRow("-1e400") << QStringLiteral("-1e400");
    QTest::newRow("rounds up past largest") << QStringLiteral("1.7976931348623159e308");
    // A 1 with 309 zeros is 10^309, above the largest double of about 1.8e308, so plain digits can
    // overflow without an exponent.
    QTest::newRow("digits only") << QStringLiteral("1") + repeated('0', 309);
    QTest::newRow("negative digits only") << QStringLiteral("-") + repeated('9', 400);
    // Counterpart of "0.001e311" above: 0.0001 times 10^313 is 1e309, just too large.
    QTest::newRow("fraction with exponent") << QStringLiteral("0.0001e313");
    QTest::newRow("exponent beyond 64 bits") << QStringLiteral("1e99999999999999999999");
    QTest::newRow("long exponent") << QStringLiteral("-2e") + repeated('9', 40000);
}

void TstNumberText::leadingNumberBeyondDoubleRange()
{
    QFETCH(QString, text);
    // The call is passed as a lambda so that the error arises inside raised. Both signs must give
    // the same Overflow kind; a returned infinity would not do.
    QCOMPARE(raised([&] { core::leadingNumber(text); }), RuntimeError::Kind::Overflow);
}

// The long literals spell out the exact value of the nearest single, as the bitwise comparison
// needs. A trailing zero must not matter, hence both 10.30 and 10.3.
void TstNumberText::decimalToSingle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");

    // The offsets of the conversions.
    QTest::newRow("10.30") << QStringLiteral("10.30") << 10.30000019073486328125f;
    QTest::newRow("10.3") << QStringLiteral("10.3") << 10.30000019073486328125f;
    // The nearest single to 2.3 lies below it, those to 10.3 and 5.3 above, so the rows cover
    // rounding in both directions.
    QTest::newRow("2.30") << QStringLiteral("2.30") << 2.2999999523162841796875f;
    QTest::newRow("5.30") << QStringLiteral("5.30") << 5.30000019073486328125f;
    QTest::newRow("5.3") << QStringLiteral("5.3") << 5.30000019073486328125f;
    QTest::newRow("10.00") << QStringLiteral("10.00") << 10.0f;
    QTest::newRow("8.00") << QStringLiteral("8.00") << 8.0f;
    QTest::newRow("5.0") << QStringLiteral("5.0") << 5.0f;
    QTest::newRow("2.0") << QStringLiteral("2.0") << 2.0f;
    QTest::newRow("3") << QStringLiteral("3") << 3.0f;

    // Through a double this would land exactly halfway between two singles and round down.
    QTest::newRow("rounded once") << QStringLiteral("1.0000000596046448")
                                  << 1.00000011920928955078125f;
    // The text is slightly above FLT_MAX, about 3.40282347e38, but below the halfway point of
    // about 3.40282357e38, so it rounds down. 3.4028236e38 is past that point and overflows.
    QTest::newRow("largest single") << QStringLiteral("3.4028235e38") << FLT_MAX;
    QTest::newRow("underflow") << QStringLiteral("1e-50") << 0.0f;
    QTest::newRow("smallest denormal")
        << QStringLiteral("1.4e-45") << std::numeric_limits<float>::denorm_min();
}

void TstNumberText::decimalToSingle()
{
    QFETCH(QString, text);
    QFETCH(float, expected);
    // The text has to be rounded to single in one step. For 1.0000000596046448 the nearest double
    // is exactly 1 + 2^-24, a tie that would go down to 1, while the text itself is a little above
    // the tie and belongs to the next single.
    const float got = core::decimalToSingle(text);
    QVERIFY2(sameBits(got, expected), mismatch(got, expected).constData());
}

void TstNumberText::decimalToSingleBeyondSingleRange_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("just beyond largest") << QStringLiteral("3.4028236e38");
    QTest::newRow("negative") << QStringLiteral("-1e39");
}

void TstNumberText::decimalToSingleBeyondSingleRange()
{
    QFETCH(QString, text);
    QCOMPARE(raised([&] { core::decimalToSingle(text); }), RuntimeError::Kind::Overflow);
}

// The rounding of the typed hour to single: infinite exactly from halfway past the largest single.
void TstNumberText::nearestSingle_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<float>("expected");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("largest single") << double(FLT_MAX) << FLT_MAX;
    // FLT_MAX is 0x1.fffffep+127 and the halfway point 0x1.ffffffp+127. This is the last double
    // before that point, so it still rounds down.
    QTest::newRow("just below halfway") << 0x1.fffffefffffffp+127 << FLT_MAX;
    // The mantissa of FLT_MAX is odd, so the tie goes up to 2^128, which a single cannot hold and
    // turns into infinity.
    QTest::newRow("halfway rounds to even, infinite") << 0x1.ffffffp+127 << inf;
    // Unlike decimalToSingle, this conversion raises no error beyond the range; the caller gets an
    // infinity with the sign of the value.
    QTest::newRow("1e39") << 1e39 << inf;
    QTest::newRow("-1e39") << -1e39 << -inf;
    QTest::newRow("largest double") << DBL_MAX << inf;
    QTest::newRow("5.3 rounds to nearest") << 5.3 << 5.3f;
    QTest::newRow("tiny becomes zero") << 1e-50 << 0.0f;
}

void TstNumberText::nearestSingle()
{
    QFETCH(double, value);
    QFETCH(float, expected);
    const float got = core::nearestSingle(value);
    QVERIFY2(sameBits(got, expected), mismatch(got, expected).constData());
}

// Seven significant digits at most, without trailing zeros. The exponent form begins when the
// decimal exponent reaches 7 or falls below -4: 1000000 and 0.0001 stay plain, 1e7 and 1e-5 become
// 1E+07 and 1E-05.
void TstNumberText::singleToText_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("15.3") << 15.3f << QStringLiteral("15.3");
    QTest::newRow("10") << 10.0f << QStringLiteral("10");
    QTest::newRow("zero") << 0.0f << QStringLiteral("0");
    QTest::newRow("negative zero") << -0.0f << QStringLiteral("0");
    QTest::newRow("fraction") << -0.30000019073486328125f << QStringLiteral("-0.3000002");
    QTest::newRow("pi") << 3.14159265f << QStringLiteral("3.141593");
    QTest::newRow("half") << 0.5f << QStringLiteral("0.5");
    QTest::newRow("1e20") << 1e20f << QStringLiteral("1E+20");
    QTest::newRow("small negative") << -1.907349e-7f << QStringLiteral("-1.907349E-07");
    QTest::newRow("0.0001") << 0.0001f << QStringLiteral("0.0001");
    QTest::newRow("1e-5") << 1e-5f << QStringLiteral("1E-05");
    QTest::newRow("seven digits") << 1234567.0f << QStringLiteral("1234567");
    QTest::newRow("eight digits") << 12345678.0f << QStringLiteral("1.234568E+07");
    QTest::newRow("1000000") << 1e6f << QStringLiteral("1000000");
    QTest::newRow("10000000") << 1e7f << QStringLiteral("1E+07");
    // Exact halves at the eighth digit round to an even seventh.
    QTest::newRow("half, rounds up to even") << 1234567.5f << QStringLiteral("1234568");
    // The value lies exactly between 1234568 and 1234569, and the even last digit wins, so it
    // stays at 1234568. Rounding halves upwards would give 1234569.
    QTest::newRow("half, rounds down to even") << 1234568.5f << QStringLiteral("1234568");
    QTest::newRow("rounds up a decade") << 9999999.5f << QStringLiteral("1E+07");
    QTest::newRow("largest") << FLT_MAX << QStringLiteral("3.402823E+38");
    QTest::newRow("most negative") << -FLT_MAX << QStringLiteral("-3.402823E+38");
    QTest::newRow("smallest normal") << FLT_MIN << QStringLiteral("1.175494E-38");
    QTest::newRow("smallest denormal")
        << std::numeric_limits<float>::denorm_min() << QStringLiteral("1.401298E-45");
}

void TstNumberText::singleToText()
{
    QFETCH(float, value);
    QFETCH(QString, expected);
    QCOMPARE(core::singleToText(value), expected);
}

// The same form as for singles but with fifteen digits, so the exponent form begins at 1e15. An
// exponent has at least two digits and takes three where needed, as in 1E+100.
void TstNumberText::doubleToText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("pi") << 3.14159265 << QStringLiteral("3.14159265");
    QTest::newRow("5.3") << 5.3 << QStringLiteral("5.3");
    QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
    QTest::newRow("negative zero") << -0.0 << QStringLiteral("0");
    QTest::newRow("negative") << -12.5 << QStringLiteral("-12.5");
    QTest::newRow("fifteen digits") << 123456789012345.0 << QStringLiteral("123456789012345");
    QTest::newRow("1e15") << 1e15 << QStringLiteral("1E+15");
    // 9007199254740992 has sixteen digits. Rounded to fifteen it ends in 099, and its decimal
    // exponent of 15 calls for the exponent form.
    QTest::newRow("2^53") << 9007199254740992.0 << QStringLiteral("9.00719925474099E+15");
    QTest::newRow("1e20") << 1e20 << QStringLiteral("1E+20");
    QTest::newRow("1e100") << 1e100 << QStringLiteral("1E+100");
    QTest::newRow("0.0001") << 0.0001 << QStringLiteral("0.0001");
    QTest::newRow("1e-5") << 1e-5 << QStringLiteral("1E-05");
    // Widening keeps the rounding error of the single, and fifteen digits make it visible. A
    // single therefore needs singleToText to be written as 5.3.
    QTest::newRow("single 5.3 widened") << double(5.3f) << QStringLiteral("5.30000019073486");
    QTest::newRow("largest") << DBL_MAX << QStringLiteral("1.79769313486232E+308");
    QTest::newRow("smallest denormal")
        << std::numeric_limits<double>::denorm_min() << QStringLiteral("4.94065645841247E-324");
}

void TstNumberText::doubleToText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(core::doubleToText(value), expected);
}

// printf's %G (glibc, exact rounding) is an independent reference for thousands of values over
// the whole range, both signs, denormals included.
void TstNumberText::textsMatchPrintf()
{
    // 0x7f800000 is the pattern of infinity, so each pattern below it is finite. The step gives
    // about 237,000 magnitudes, from 0 through the denormals, with some 900 in each power of two;
    // or-ing in the top bit adds the negative ones.
    for (quint32 bits = 0; bits < 0x7f800000u; bits += 0x2345u) {
        for (const quint32 sign : { 0u, 0x80000000u }) {
            const float value = bitCast<float>(bits | sign);
            const QString got = core::singleToText(value);
            const QString expected = printfG(value, 7);
            // The message is built just for a mismatch, and QFAIL leaves the test at once, so a
            // run reports the first wrong value and not thousands.
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("single %1: got %2, expected %3")
                                     .arg(QString::fromLatin1(exact(value)), got, expected)));
        }
    }
    // The same sweep for doubles, ending before the pattern of infinity. The step gives about
    // 51,000 magnitudes, 25 for each normal power of two.
    for (quint64 bits = 0; bits < 0x7ff0000000000000u; bits += 0x0000a3d70a3d70a3u) {
        for (const quint64 sign : { quint64(0), quint64(1) << 63 }) {
            const double value = bitCast<double>(bits | sign);
            const QString got = core::doubleToText(value);
            const QString expected = printfG(value, 15);
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("double %1: got %2, expected %3")
                                     .arg(QString::fromLatin1(exact(value)), got, expected)));
        }
    }
}

void TstNumberText::singleTextRoundTrip_data()
{
    QTest::addColumn<float>("value");

    const float mantissas[] = { 1.0f, 1.1234567f, 1.5f, 1.9999999f };
    // Starts at the smallest denormal, 2^-149, and goes up in steps of 9 to 2^121. At the low end
    // ldexp rounds to whole units of 2^-149, so different mantissas can give the same value there.
    for (int exponent = -149; exponent <= 127; exponent += 9) {
        for (const float mantissa : mantissas) {
            for (const float sign : { 1.0f, -1.0f }) {
                const float value = sign * std::ldexp(mantissa, exponent);
                // The test takes the logarithm of the magnitude, so zero and infinity cannot be
                // rows.
                if (value != 0 && std::isfinite(value))
                    QTest::addRow("%a", double(value)) << value;
            }
        }
    }
    // The loop stops at exponent 121, so the largest single is added by hand.
    QTest::newRow("largest") << FLT_MAX;
    QTest::newRow("smallest normal") << FLT_MIN;
    QTest::newRow("smallest denormal") << std::numeric_limits<float>::denorm_min();
    QTest::newRow("rounds up a decade") << 9999999.5f;
    QTest::newRow("tenth") << 0.1f;
    QTest::newRow("third") << 1.0f / 3.0f;
    QTest::newRow("hours") << 23.99999f;
}

// Every text follows the written form, and reads back to within half a unit of its last digit.
void TstNumberText::singleTextRoundTrip()
{
    QFETCH(float, value);
    const QString text = core::singleToText(value);

    // std::regex: the page's Qt is built without QRegularExpression.
    static const std::regex form(
        "-?(?:(?:0|[1-9][0-9]*)(?:\\.[0-9]*[1-9])?|[1-9](?:\\.[0-9]*[1-9])?E[+-][0-9]{2,3})");
    // The whole text has to match: either a plain number without needless leading zeros, or one
    // nonzero digit, an optional fraction and a signed exponent of two or three digits. In both
    // forms a fraction may not end in 0.
    QVERIFY2(std::regex_match(text.toStdString(), form), qPrintable(text));
    // Leaves just the significant digits to be counted. "-1.907349E-07" loses its exponent, sign
    // and point and becomes 1907349, seven digits; "0.0001" becomes 00001 and, after the loop, 1.
    QString digits = text.section(QLatin1Char('E'), 0, 0);
    digits.remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    QVERIFY2(digits.size() <= 7, qPrintable(text));

    const double back = core::leadingNumber(text);
    const double magnitude = std::abs(double(value));
    // The decimal exponent minus 6 is the place of the seventh digit. For 15.3 the logarithm is
    // about 1.18, its floor 1, the unit 10^-5 and half of it 0.000005. floor, not truncation,
    // keeps this right for values below 1, whose logarithm is negative.
    const double halfUnit = 0.5 * std::pow(10.0, std::floor(std::log10(magnitude)) - 6);
    // The reading itself may be off by half a unit in the last place of the double.
    const double slack = magnitude * DBL_EPSILON;
    // The comparison is made in double, where the single is exact, so the difference shows just
    // the rounding of the text and of its reading.
    QVERIFY2(std::abs(back - double(value)) <= halfUnit + slack,
        qPrintable(text + QStringLiteral(" reads back as ") + QString::fromLatin1(exact(back))));
}

QTEST_APPLESS_MAIN(TstNumberText)
#include "tst_number_text.moc"
