/*
 * Checks the hour conversions without a window: the table behind the buttons, the sentences built
 * from a typed text, and the errors raised for numbers that are too large. expectedRows restates
 * the table and adds seven results to each row; the table test compares it by index, and the
 * results test joins its pieces into whole sentences. Tests that start from a button name go
 * through row(), which finds the entry in the real table. The last two tests call AddHours and
 * SubtractHours directly.
 */
#include "forms/hour_conversion/conversions.h"
#include "platform/runtime_error.h"
#include "support/raised_kind.h"

#include <QTest>

#include <cfloat>

using namespace hour_conversion;
using platform::RuntimeError;

namespace {

// What each button must hold and write, in the order of the buttons on the form, with the
// results for the typed texts of `typedTexts`.
struct ExpectedRow
{
    const char16_t *button;
    const char16_t *caption;
    // Compared as text, so "10.30" and "10.3" differ here although both count as 10.3 hours. The
    // digits after the point are a decimal fraction, not minutes: 7.5 plus "10.30" gives 17.8.
    const char16_t *offset;
    Operation operation;
    Procedure procedure;
    // The order in which the procedure gets its two inputs. It matters for SubtractHours, which
    // takes the first from the second: offset 10 and typed 5 give -5.
    Arguments arguments;
    // Double on Command8 alone: there the typed number stays a double until the result is rounded
    // to single.
    Precision precision;
    // The sentence is joined with no blanks added, so middle and tail carry their own.
    const char16_t *middle;
    const char16_t *tail;
    // results[t] belongs to typedTexts[t]. Nothing wraps at 24 or stops at 0: 23 plus 10 is 33,
    // and 5 minus 10 is -5.
    const char16_t *results[7];
};

// The typed texts and how every conversion echoes them.
const char16_t *const typedTexts[7] = { u"5", u"0", u"23", u"7.5", u"20", u"", u"9 pm" };
// The number at the start of the text is what counts: "9 pm" echoes as 9, and an empty text as 0.
const char16_t *const typedEchoes[7] = { u"5", u"0", u"23", u"7.5", u"20", u"0", u"9" };

using enum Operation;
using enum Precision;
constexpr auto Inline = Procedure::Inline;
constexpr auto NotUsed = Arguments::NotUsed;

// The rows must stay in the order of conversionTable(), because the table test pairs the two by
// index.
const ExpectedRow expectedRows[18] = {
    { u"cmdCanadatopak", u"Canadian -> Pakistani", u"10.00", Add, Procedure::AddHours,
        Arguments::TypedThenOffset, Single, u" in Canada then it will be ", u" in Pakistan",
        { u"15", u"10", u"33", u"17.5", u"30", u"10", u"19" } },
    { u"cmdPaktocanada", u"Pakistani ->Canadian", u"10.00", Subtract, Procedure::SubtractHours,
        Arguments::OffsetThenTyped, Single, u" 'O clock in PAKISTAN then it will be ",
        u" 'O clock in Canada", { u"-5", u"-10", u"13", u"-2.5", u"10", u"-10", u"-1" } },
    { u"Command1", u"Canada -> KSA", u"8.00", Add, Procedure::AddHours, Arguments::OffsetThenTyped,
        Single, u" in Canada then it will be ", u" in KSA",
        { u"13", u"8", u"31", u"15.5", u"28", u"8", u"17" } },
    { u"Command4", u"KSA -> Canada", u"8.00", Subtract, Procedure::SubtractHours,
        Arguments::OffsetThenTyped, Single, u" in KSA then it will be ", u" in Canada",
        { u"-3", u"-8", u"15", u"-0.5", u"12", u"-8", u"1" } },
    { u"cmdCanadatoIndia", u"Canada to India", u"10.30", Add, Inline, NotUsed, Single,
        u" 'O clock in Canada then it will be ", u" 'O clock in India",
        { u"15.3", u"10.3", u"33.3", u"17.8", u"30.3", u"10.3", u"19.3" } },
    { u"Command2", u"India to Canada", u"10.3", Subtract, Inline, NotUsed, Single,
        u" 'O clock in India then it will be ", u" 'O clock in Canada",
        { u"-5.3", u"-10.3", u"12.7", u"-2.8", u"9.7", u"-10.3", u"-1.3" } },
    { u"Command5", u"KSA to India", u"2.30", Add, Inline, NotUsed, Single,
        u" in KSA then it will be ", u" in India",
        { u"7.3", u"2.3", u"25.3", u"9.8", u"22.3", u"2.3", u"11.3" } },
    { u"Command3", u"India to KSA", u"2.30", Subtract, Inline, NotUsed, Single,
        u" in India then it will be ", u" in KSA",
        { u"2.7", u"-2.3", u"20.7", u"5.2", u"17.7", u"-2.3", u"6.7" } },
    { u"Command7", u"KSA to Pakistan", u"2.0", Add, Inline, NotUsed, Single,
        u" in KSA then it will be ", u" in Pakistan",
        { u"7", u"2", u"25", u"9.5", u"22", u"2", u"11" } },
    { u"Command6", u"Pakistan to KSA", u"2.0", Subtract, Inline, NotUsed, Single,
        u" in Pakistan then it will be ", u" in KSA",
        { u"3", u"-2", u"21", u"5.5", u"18", u"-2", u"7" } },
    { u"Command11", u"UK to Pakistan", u"5.0", Add, Inline, NotUsed, Single,
        u" in London then it will be ", u" in Pakistan",
        { u"10", u"5", u"28", u"12.5", u"25", u"5", u"14" } },
    { u"Command10", u"Pakistan to UK", u"5.0", Subtract, Inline, NotUsed, Single,
        u" in Pakistan then it will be ", u" in London",
        { u"0", u"-5", u"18", u"2.5", u"15", u"-5", u"4" } },
    { u"Command9", u"UK to India", u"5.30", Add, Inline, NotUsed, Single,
        u" in London then it will be ", u" in India",
        { u"10.3", u"5.3", u"28.3", u"12.8", u"25.3", u"5.3", u"14.3" } },
    { u"Command8", u"India to UK", u"5.3", Subtract, Inline, NotUsed, Double,
        u" in India then it will be ", u" in London",
        { u"-0.3000002", u"-5.3", u"17.7", u"2.2", u"14.7", u"-5.3", u"3.7" } },
    { u"Command12", u"UK to Canada", u"5.0", Subtract, Inline, NotUsed, Single,
        u" in London then it will be ", u" in Canada",
        { u"0", u"-5", u"18", u"2.5", u"15", u"-5", u"4" } },
    { u"Command13", u"Canada to UK", u"5.0", Add, Inline, NotUsed, Single,
        u" in Canada then it will be ", u" in London",
        { u"10", u"5", u"28", u"12.5", u"25", u"5", u"14" } },
    { u"Command15", u"UK to KSA", u"3", Add, Inline, NotUsed, Single,
        u" in London then it will be ", u" in KSA",
        { u"8", u"3", u"26", u"10.5", u"23", u"3", u"12" } },
    { u"Command14", u"KSA to UK", u"3", Subtract, Inline, NotUsed, Single,
        u" in KSA then it will be ", u" in London",
        { u"2", u"-3", u"20", u"4.5", u"17", u"-3", u"6" } },
};

QString text(const char16_t *s)
{
    return QString::fromUtf16(s);
}

// Returns the entry of the real table itself, not a copy. An unknown name ends the run through
// qFatal, so a null pointer is never dereferenced and a misspelt button in a test row shows up at
// once.
const Conversion &row(const QString &button)
{
    const Conversion *found = findConversion(button);
    if (!found)
        qFatal("no conversion for button %s", qPrintable(button));
    return *found;
}

using test_support::raisedKind;

// The kinds as int, to fit the int column of beyondRange and the comparisons with raisedKind.
constexpr int overflow = int(RuntimeError::Kind::Overflow);
constexpr int floatingPoint = int(RuntimeError::Kind::FloatingPoint);

} // namespace

// Qt Test calls each _data slot first, then runs the slot of the same name once for every row it
// added.
class TstConversions : public QObject
{
    Q_OBJECT

private slots:
    void table_data();
    void table();
    void results_data();
    void results();
    void captions_data();
    void captions();
    void beyondRange_data();
    void beyondRange();
    void procedures_data();
    void procedures();
    void proceduresOverflow_data();
    void proceduresOverflow();
};

void TstConversions::table_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 18; ++i)
        QTest::addRow("%s", qPrintable(text(expectedRows[i].button))) << i;
}

// The texts are shown as they are, blanks included; how a row computes is not visible in most
// results (an addition in either argument order gives the same sum).
void TstConversions::table()
{
    QFETCH(int, index);
    const ExpectedRow &expected = expectedRows[index];
    const Conversion &actual = conversionTable()[index];
    QCOMPARE(actual.button.toString(), text(expected.button));
    QCOMPARE(actual.caption.toString(), text(expected.caption));
    QCOMPARE(actual.offset.toString(), text(expected.offset));
    QCOMPARE(int(actual.operation), int(expected.operation));
    QCOMPARE(int(actual.procedure), int(expected.procedure));
    QCOMPARE(int(actual.arguments), int(expected.arguments));
    QCOMPARE(int(actual.precision), int(expected.precision));
    QCOMPARE(actual.middle.toString(), text(expected.middle));
    QCOMPARE(actual.tail.toString(), text(expected.tail));
    // Compares addresses: the lookup must give this very entry, so if two entries shared a button
    // name, one of them would fail here.
    QCOMPARE(findConversion(actual.button), &actual);
}

void TstConversions::results_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");

    // Every button meets every typed text, 18 times 7, which makes 126 rows.
    for (const ExpectedRow &expected : expectedRows) {
        for (int t = 0; t < 7; ++t) {
            // For cmdCanadatoIndia and "7.5" this gives "If it is 7.5 'O clock in Canada then it
            // will be 17.8 'O clock in India".
            const QString caption = QStringLiteral("If it is ") + text(typedEchoes[t])
                + text(expected.middle) + text(expected.results[t]) + text(expected.tail);
            QTest::addRow(
                "%s, '%s'", qPrintable(text(expected.button)), qPrintable(text(typedTexts[t])))
                << text(expected.button) << text(typedTexts[t]) << caption;
        }
    }
}

void TstConversions::results()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    QCOMPARE(HourConversion::caption(row(button), typed), caption);
}

// These sentences are written out whole instead of being joined from expectedRows, so a slip in
// its pieces cannot hide here. Many rows also use texts that typedTexts lacks.
void TstConversions::captions_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");

    const auto add = [](const char *name, const char16_t *typed, const char16_t *button,
                         const char16_t *caption) {
        QTest::newRow(name) << text(typed) << text(button) << text(caption);
    };
    add("5, Canada to India", u"5", u"cmdCanadatoIndia",
        u"If it is 5 'O clock in Canada then it will be 15.3 'O clock in India");
    add("5, Pakistani ->Canadian", u"5", u"cmdPaktocanada",
        u"If it is 5 'O clock in PAKISTAN then it will be -5 'O clock in Canada");
    add("5, India to Canada", u"5", u"Command2",
        u"If it is 5 'O clock in India then it will be -5.3 'O clock in Canada");
    add("23, Canada to UK", u"23", u"Command13",
        u"If it is 23 in Canada then it will be 28 in London");
    add("empty, KSA to UK", u"", u"Command14", u"If it is 0 in KSA then it will be -3 in London");
    add("9 pm, India to UK", u"9 pm", u"Command8",
        u"If it is 9 in India then it will be 3.7 in London");
    add("12.30, Canada to India", u"12.30", u"cmdCanadatoIndia",
        u"If it is 12.3 'O clock in Canada then it will be 22.6 'O clock in India");
    add("-2, India to Canada", u"-2", u"Command2",
        u"If it is -2 'O clock in India then it will be -12.3 'O clock in Canada");
    // As a single the typed number is about 3.1415927, shown in seven digits as 3.141593. Less
    // 2.3, that leaves 0.8415928.
    add("pi, India to KSA", u"3.14159265", u"Command3",
        u"If it is 3.141593 in India then it will be 0.8415928 in KSA");
    // The typed number is kept as a double, hence the nine digits in the echo. The difference,
    // about -2.15840754, is rounded to single before it is shown: the nearest single is about
    // -2.15840745, so the last digit is 7 and not 8.
    add("pi, India to UK", u"3.14159265", u"Command8",
        u"If it is 3.14159265 in India then it will be -2.158407 in London");
    // Both sides are the same single here, so the difference is exactly 0, unlike 5.3 on Command8
    // below.
    add("2.3, India to KSA", u"2.3", u"Command3",
        u"If it is 2.3 in India then it will be 0 in KSA");
    add("5, India to UK", u"5", u"Command8",
        u"If it is 5 in India then it will be -0.3000002 in London");

    // The double 5.3 minus the single 5.3.
    add("5.3, India to UK", u"5.3", u"Command8",
        u"If it is 5.3 in India then it will be -1.907349E-07 in London");
    add("007, Canada -> KSA", u"007", u"Command1",
        u"If it is 7 in Canada then it will be 15 in KSA");
    // Reading stops at the line break, so the 7 plays no part.
    add("two lines, UK to KSA", u"5\n7", u"Command15",
        u"If it is 5 in London then it will be 8 in KSA");
    add("minus zero, Canada to India", u"-0", u"cmdCanadatoIndia",
        u"If it is 0 'O clock in Canada then it will be 10.3 'O clock in India");
    // Only India to UK echoes more than seven digits.
    add("eight digits, UK to India", u"12345678", u"Command9",
        u"If it is 1.234568E+07 in London then it will be 1.234568E+07 in India");
    // 12345678 less 5.3 is about 12345672.7. The nearest single is 12345673, which seven digits
    // show as 1.234567E+07.
    add("eight digits, India to UK", u"12345678", u"Command8",
        u"If it is 12345678 in India then it will be 1.234567E+07 in London");
    // Too small for a single: 0 without error, while India to UK keeps the double.
    add("tiny, KSA to Pakistan", u"1e-50", u"Command7",
        u"If it is 0 in KSA then it will be 2 in Pakistan");
    add("tiny, India to UK", u"1e-50", u"Command8",
        u"If it is 1E-50 in India then it will be -5.3 in London");
    // The largest typed hour that still rounds to a finite single.
    add("largest, Canada -> Pakistani", u"3.4028235e38", u"cmdCanadatopak",
        u"If it is 3.402823E+38 in Canada then it will be 3.402823E+38 in Pakistan");
    // The echo keeps the eight digits of the double, while the result, rounded to the largest
    // single, shows seven.
    add("largest, India to UK", u"3.4028235e38", u"Command8",
        u"If it is 3.4028235E+38 in India then it will be 3.402823E+38 in London");
}

void TstConversions::captions()
{
    QFETCH(QString, typed);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QCOMPARE(HourConversion::caption(row(button), typed), caption);
}

void TstConversions::beyondRange_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");

    // One row of each way of computing: inline in both directions, both procedures in both
    // argument orders, and India to UK in double precision.
    const char16_t *const singleButtons[]
        = { u"Command5", u"Command3", u"cmdCanadatopak", u"Command1", u"cmdPaktocanada" };
    for (const char16_t *button : singleButtons) {
        const QString b = text(button);
        // The largest single is about 3.40282347e38. 3.4028235e38 still rounds down to it, but
        // 3.4028236e38 lies more than half a step above and has no finite single.
        QTest::addRow("%s, just beyond single", qPrintable(b))
            << b << QStringLiteral("3.4028236e38") << floatingPoint;
        QTest::addRow("%s, 1e39", qPrintable(b)) << b << QStringLiteral("1e39") << floatingPoint;
        QTest::addRow("%s, -1e39", qPrintable(b)) << b << QStringLiteral("-1e39") << floatingPoint;
        // 1e400 is beyond even a double, whose limit is about 1.8e308, and raises Overflow in
        // place of FloatingPoint.
        QTest::addRow("%s, 1e400", qPrintable(b)) << b << QStringLiteral("1e400") << overflow;
        QTest::addRow("%s, -1e400", qPrintable(b)) << b << QStringLiteral("-1e400") << overflow;
    }
    const QString indiaToUk = QStringLiteral("Command8");
    // On Command8 the texts 1e39 and 1e300 fit the double that holds the typed hour, but the
    // result does not fit a single. That raises Overflow, where the buttons above raise
    // FloatingPoint for 1e39.
    for (const char *typed : { "3.4028236e38", "1e39", "-1e39", "1e300", "1e400", "-1e400" })
        QTest::addRow("Command8, %s", typed) << indiaToUk << QString::fromLatin1(typed) << overflow;
}

void TstConversions::beyondRange()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QCOMPARE(raisedKind([&] { HourConversion::caption(row(button), typed); }), kind);
}

void TstConversions::procedures_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("second");
    QTest::addColumn<float>("result");

    QTest::newRow("AddHours 2, 3") << true << 2.0f << 3.0f << 5.0f;
    // The first argument is taken from the second: 3 - 2 = 1.
    QTest::newRow("SubtractHours 2, 3") << false << 2.0f << 3.0f << 1.0f;
    QTest::newRow("SubtractHours 3, 2") << false << 3.0f << 2.0f << -1.0f;
    QTest::newRow("AddHours, single rounding") << true << 10.3f << 5.0f << 15.3f;
}

void TstConversions::procedures()
{
    QFETCH(bool, add);
    QFETCH(float, first);
    QFETCH(float, second);
    QFETCH(float, result);
    float a = first;
    float b = second;
    // No row expects 42, so a procedure that left the result unwritten would be caught.
    float r = 42.0f;
    if (add)
        HourConversion::AddHours(a, b, r);
    else
        HourConversion::SubtractHours(a, b, r);
    QCOMPARE(r, result);
    // The inputs are handed over as plain variables, so a procedure that changed them through a
    // reference would be noticed here.
    QCOMPARE(a, first);
    QCOMPARE(b, second);
}

void TstConversions::proceduresOverflow_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("second");

    QTest::newRow("AddHours up") << true << FLT_MAX << FLT_MAX;
    QTest::newRow("AddHours down") << true << -FLT_MAX << -FLT_MAX;
    // -FLT_MAX less FLT_MAX falls below the lowest single. "Up" and "down" in the row names tell
    // the sign of the overflow, not of the first input.
    QTest::newRow("SubtractHours down") << false << FLT_MAX << -FLT_MAX;
    QTest::newRow("SubtractHours up") << false << -FLT_MAX << FLT_MAX;
}

// The result keeps what it held when the test fails.
void TstConversions::proceduresOverflow()
{
    QFETCH(bool, add);
    QFETCH(float, first);
    QFETCH(float, second);
    float r = 42.0f;
    // Both inputs are finite; it is their sum or difference that leaves the range of a single.
    QCOMPARE(raisedKind([&] {
        if (add)
            HourConversion::AddHours(first, second, r);
        else
            HourConversion::SubtractHours(first, second, r);
    }),
        floatingPoint);
    QCOMPARE(r, 42.0f);
}

// The conversions work on text and numbers alone, so no application object is created.
QTEST_APPLESS_MAIN(TstConversions)
#include "tst_conversions.moc"
