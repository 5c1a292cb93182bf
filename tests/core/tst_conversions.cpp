/*
 * Checks the conversion table in two ways: the exact sentence each conversion writes for a typed
 * text, and the kind of error raised when a number leaves its range. It also calls the two hour
 * procedures directly with single-precision arguments. Each data function fills rows that the test
 * of the same name then fetches one at a time, and rows name a conversion by its caption, which
 * row() looks up in the table. The tests share no state, so each row stands alone.
 */
#include "core/conversions.h"
#include "core/conversions_p.h"
#include "core/runtime_error.h"
#include "support/raised.h"

#include <QTest>

#include <algorithm>
#include <cfloat>

using namespace core;
using core::RuntimeError;

namespace {

// What each button must show and write, in the order of the buttons on the form, with the
// results for the typed texts of `typedTexts`.
struct ExpectedRow
{
    // The object name, which findConversion() must resolve to the same table entry that the
    // caption finds.
    QStringView button;
    QStringView caption;
    // Also the template for the other typed texts: results_data() cuts out the echo and the result
    // and puts others in their place.
    QStringView sentence; // what the button says for the typed "5", whole
    // In the order of typedTexts; the first must be the result that stands in the sentence, since
    // its length decides how much is cut out there.
    QStringView results[7];
};

// The typed texts and how every conversion echoes them.
const QStringView typedTexts[7] = { u"5", u"0", u"23", u"7.5", u"20", u"", u"9 pm" };
// Text that holds no number reads as 0, and reading stops at the first character that cannot
// continue the number, so "9 pm" echoes 9.
const QStringView typedEchoes[7] = { u"5", u"0", u"23", u"7.5", u"20", u"0", u"9" };

// Offsets are added as decimal numbers, not as hours and minutes: 5 and 10.3 give 15.3, and 23
// gives 33.3 with no wrap at 24. India to UK subtracts the single 5.3, about 5.3000002, from a
// double, so 5 leaves -0.3000002 where plain decimals would give -0.3.
const ExpectedRow expectedRows[18] = {
    { u"cmdCanadatopak", u"Canadian -> Pakistani",
        u"If it is 5 in Canada then it will be 15 in Pakistan",
        { u"15", u"10", u"33", u"17.5", u"30", u"10", u"19" } },
    { u"cmdPaktocanada", u"Pakistani ->Canadian",
        u"If it is 5 'O clock in PAKISTAN then it will be -5 'O clock in Canada",
        { u"-5", u"-10", u"13", u"-2.5", u"10", u"-10", u"-1" } },
    { u"Command1", u"Canada -> KSA", u"If it is 5 in Canada then it will be 13 in KSA",
        { u"13", u"8", u"31", u"15.5", u"28", u"8", u"17" } },
    { u"Command4", u"KSA -> Canada", u"If it is 5 in KSA then it will be -3 in Canada",
        { u"-3", u"-8", u"15", u"-0.5", u"12", u"-8", u"1" } },
    { u"cmdCanadatoIndia", u"Canada to India",
        u"If it is 5 'O clock in Canada then it will be 15.3 'O clock in India",
        { u"15.3", u"10.3", u"33.3", u"17.8", u"30.3", u"10.3", u"19.3" } },
    { u"Command2", u"India to Canada",
        u"If it is 5 'O clock in India then it will be -5.3 'O clock in Canada",
        { u"-5.3", u"-10.3", u"12.7", u"-2.8", u"9.7", u"-10.3", u"-1.3" } },
    { u"Command5", u"KSA to India", u"If it is 5 in KSA then it will be 7.3 in India",
        { u"7.3", u"2.3", u"25.3", u"9.8", u"22.3", u"2.3", u"11.3" } },
    { u"Command3", u"India to KSA", u"If it is 5 in India then it will be 2.7 in KSA",
        { u"2.7", u"-2.3", u"20.7", u"5.2", u"17.7", u"-2.3", u"6.7" } },
    { u"Command7", u"KSA to Pakistan", u"If it is 5 in KSA then it will be 7 in Pakistan",
        { u"7", u"2", u"25", u"9.5", u"22", u"2", u"11" } },
    { u"Command6", u"Pakistan to KSA", u"If it is 5 in Pakistan then it will be 3 in KSA",
        { u"3", u"-2", u"21", u"5.5", u"18", u"-2", u"7" } },
    { u"Command11", u"UK to Pakistan", u"If it is 5 in London then it will be 10 in Pakistan",
        { u"10", u"5", u"28", u"12.5", u"25", u"5", u"14" } },
    { u"Command10", u"Pakistan to UK", u"If it is 5 in Pakistan then it will be 0 in London",
        { u"0", u"-5", u"18", u"2.5", u"15", u"-5", u"4" } },
    { u"Command9", u"UK to India", u"If it is 5 in London then it will be 10.3 in India",
        { u"10.3", u"5.3", u"28.3", u"12.8", u"25.3", u"5.3", u"14.3" } },
    { u"Command8", u"India to UK", u"If it is 5 in India then it will be -0.3000002 in London",
        { u"-0.3000002", u"-5.3", u"17.7", u"2.2", u"14.7", u"-5.3", u"3.7" } },
    { u"Command12", u"UK to Canada", u"If it is 5 in London then it will be 0 in Canada",
        { u"0", u"-5", u"18", u"2.5", u"15", u"-5", u"4" } },
    { u"Command13", u"Canada to UK", u"If it is 5 in Canada then it will be 10 in London",
        { u"10", u"5", u"28", u"12.5", u"25", u"5", u"14" } },
    { u"Command15", u"UK to KSA", u"If it is 5 in London then it will be 8 in KSA",
        { u"8", u"3", u"26", u"10.5", u"23", u"3", u"12" } },
    { u"Command14", u"KSA to UK", u"If it is 5 in KSA then it will be 2 in London",
        { u"2", u"-3", u"20", u"4.5", u"17", u"-3", u"6" } },
};

// The row of the button with this caption, as a user finds it.
const Conversion &row(const QString &caption)
{
    const auto &table = conversionTable();
    // The match is exact, including uneven spacing such as in "Pakistani ->Canadian".
    const auto found = std::find_if(table.begin(), table.end(),
        [&caption](const Conversion &r) { return r.caption == caption; });
    // Ends the whole run at a caption that is not in the table, as there is no entry to return a
    // reference to.
    if (found == table.end())
        qFatal("no conversion captioned %s", qPrintable(caption));
    // The table's own entry, not a copy: results() compares its address with what findConversion()
    // returns.
    return *found;
}

using test_support::raised;

constexpr auto overflow = RuntimeError::Kind::Overflow;
constexpr auto floatingPoint = RuntimeError::Kind::FloatingPoint;

} // namespace

class TstConversions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slots in the order declared here and calls each _data slot before the test
    // whose name it extends.
    void results_data();
    void results();
    void beyondRange_data();
    void beyondRange();
    void procedures_data();
    void procedures();
    void proceduresOverflow_data();
    void proceduresOverflow();
};

// Builds 18 times 7 rows from the expected table, then adds single rows for number formats and
// range ends the table does not cover.
void TstConversions::results_data()
{
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<QString>("button"); // the row's object name; empty where not checked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("caption");

    for (const ExpectedRow &expected : expectedRows) {
        // The other typed texts give the same sentence with their echo and their result.
        const QString sentence = expected.sentence.toString();
        const qsizetype echoAt = QStringLiteral("If it is ").size();
        // The 9 is the length of " will be ". In "If it is 5 in KSA then it will be 7 in Pakistan"
        // the echo stands at 9, the phrase at 25 and the result at 34.
        const qsizetype resultAt = sentence.indexOf(QLatin1String(" will be ")) + 9;
        // These two checks guard the cutting below. Without the phrase, indexOf() gives -1 and
        // resultAt becomes 8, a space, which matches no result. A failed check returns at once, so
        // no further rows are added.
        QVERIFY(sentence.mid(echoAt, 1) == QLatin1String("5"));
        QVERIFY(sentence.mid(resultAt, expected.results[0].size()) == expected.results[0]);
        for (int t = 0; t < 7; ++t) {
            // For 7.5 in KSA to Pakistan: "If it is ", then 7.5, then the 24 characters from 10 up
            // to the result, then 9.5, then " in Pakistan" from 35 on.
            const QString caption = sentence.left(echoAt) + typedEchoes[t].toString()
                + sentence.mid(echoAt + 1, resultAt - echoAt - 1) + expected.results[t].toString()
                + sentence.mid(resultAt + expected.results[0].size());
            const QString conversion = expected.caption.toString();
            const QString typed = typedTexts[t].toString();
            QTest::addRow("%s, '%s'", qPrintable(conversion), qPrintable(typed))
                << conversion << expected.button.toString() << typed << caption;
        }
    }

    // Typed texts beyond the table's: decimals, signs, many digits and the ends of the range.
    const auto add
        = [](const char *name, QStringView typed, QStringView conversion, QStringView caption) {
              // The empty button name makes results() skip the lookup by object name.
              QTest::newRow(name) << conversion.toString() << QString() << typed.toString()
                                  << caption.toString();
          };
    // The echo is the number read, not the typed text, so the trailing zero goes.
    add("12.30, Canada to India", u"12.30", u"Canada to India",
        u"If it is 12.3 'O clock in Canada then it will be 22.6 'O clock in India");
    add("-2, India to Canada", u"-2", u"India to Canada",
        u"If it is -2 'O clock in India then it will be -12.3 'O clock in Canada");
    // The single nearest to pi echoes with seven digits; the next row shows the same text kept as
    // a double, with its result still cut to seven.
    add("pi, India to KSA", u"3.14159265", u"India to KSA",
        u"If it is 3.141593 in India then it will be 0.8415928 in KSA");
    add("pi, India to UK", u"3.14159265", u"India to UK",
        u"If it is 3.14159265 in India then it will be -2.158407 in London");
    // Both sides are the same single here, so the difference is exactly 0, unlike in the next row.
    add("2.3, India to KSA", u"2.3", u"India to KSA",
        u"If it is 2.3 in India then it will be 0 in KSA");
    // The double 5.3 minus the single 5.3.
    add("5.3, India to UK", u"5.3", u"India to UK",
        u"If it is 5.3 in India then it will be -1.907349E-07 in London");
    add("007, Canada -> KSA", u"007", u"Canada -> KSA",
        u"If it is 7 in Canada then it will be 15 in KSA");
    // The line break ends the number: 5 is read, not 57, and 5 plus 3 gives 8.
    add("two lines, UK to KSA", u"5\n7", u"UK to KSA",
        u"If it is 5 in London then it will be 8 in KSA");
    add("minus zero, Canada to India", u"-0", u"Canada to India",
        u"If it is 0 'O clock in Canada then it will be 10.3 'O clock in India");
    // Only India to UK echoes more than seven digits.
    add("eight digits, UK to India", u"12345678", u"UK to India",
        u"If it is 1.234568E+07 in London then it will be 1.234568E+07 in India");
    // 12345678 less 5.3 is about 12345672.7, which seven digits show as 1.234567E+07.
    add("eight digits, India to UK", u"12345678", u"India to UK",
        u"If it is 12345678 in India then it will be 1.234567E+07 in London");
    // Too small for a single: 0 without error, while India to UK keeps the double.
    add("tiny, KSA to Pakistan", u"1e-50", u"KSA to Pakistan",
        u"If it is 0 in KSA then it will be 2 in Pakistan");
    add("tiny, India to UK", u"1e-50", u"India to UK",
        u"If it is 1E-50 in India then it will be -5.3 in London");
    // The largest typed hour that still rounds to a finite single.
    add("largest, Canada -> Pakistani", u"3.4028235e38", u"Canadian -> Pakistani",
        u"If it is 3.402823E+38 in Canada then it will be 3.402823E+38 in Pakistan");
    // A few hours are far less than the gap between neighbouring numbers of this size, so the
    // subtraction changes nothing; echo and result differ only in the digits shown.
    add("largest, India to UK", u"3.4028235e38", u"India to UK",
        u"If it is 3.4028235E+38 in India then it will be 3.402823E+38 in London");
}

void TstConversions::results()
{
    QFETCH(QString, conversion);
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QString, caption);
    const Conversion &pressed = row(conversion);
    // The button of that caption carries the row's object name, by which it is found.
    if (!button.isEmpty())
        QCOMPARE(findConversion(button), &pressed);
    QCOMPARE(conversionSentence(pressed, typed), caption);
}

// The kind depends on where the number stops fitting. Beyond a double it is Overflow for every
// conversion listed; beyond a single only, it is FloatingPoint, except for India to UK, which
// gives Overflow there too.
void TstConversions::beyondRange_data()
{
    QTest::addColumn<QString>("conversion");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<RuntimeError::Kind>("kind");

    // One row of each way of computing: inline in both directions, both procedures in both
    // argument orders, and India to UK in double precision.
    const QStringView singleConversions[] = { u"KSA to India", u"India to KSA",
        u"Canadian -> Pakistani", u"Canada -> KSA", u"Pakistani ->Canadian" };
    for (const QStringView conversion : singleConversions) {
        const QString b = conversion.toString();
        // Singles end near 3.40282347e38, and numbers from about 3.40282357e38 on round to
        // infinity. So 3.4028236e38 fails, while the 3.4028235e38 in results_data() still rounds
        // down to the largest single.
        QTest::addRow("%s, just beyond single", qPrintable(b))
            << b << QStringLiteral("3.4028236e38") << floatingPoint;
        QTest::addRow("%s, 1e39", qPrintable(b)) << b << QStringLiteral("1e39") << floatingPoint;
        QTest::addRow("%s, -1e39", qPrintable(b)) << b << QStringLiteral("-1e39") << floatingPoint;
        QTest::addRow("%s, 1e400", qPrintable(b)) << b << QStringLiteral("1e400") << overflow;
        QTest::addRow("%s, -1e400", qPrintable(b)) << b << QStringLiteral("-1e400") << overflow;
    }
    const QString indiaToUk = QStringLiteral("India to UK");
    for (const char *typed : { "3.4028236e38", "1e39", "-1e39", "1e300", "1e400", "-1e400" })
        QTest::addRow("India to UK, %s", typed)
            << indiaToUk << QString::fromLatin1(typed) << overflow;
}

void TstConversions::beyondRange()
{
    QFETCH(QString, conversion);
    QFETCH(QString, typed);
    QFETCH(RuntimeError::Kind, kind);
    // The sentence is dropped; only the kind of error counts. A misspelled caption would end the
    // run in row() instead of failing this comparison.
    QCOMPARE(raised([&] { conversionSentence(row(conversion), typed); }), kind);
}

void TstConversions::procedures_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<float>("first");
    QTest::addColumn<float>("second");
    QTest::addColumn<float>("result");

    QTest::newRow("AddHours 2, 3") << true << 2.0f << 3.0f << 5.0f;
    // The first argument is taken from the second: 3 less 2 is 1. The next row swaps them, so a
    // change of order shows as a wrong sign.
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
    // Copies are passed, so that first and second still hold the fetched values to compare with
    // after the call.
    float a = first;
    float b = second;
    // A value that no row expects, so a call that never writes its result fails.
    float r = 42.0f;
    if (add)
        AddHours(a, b, r);
    else
        SubtractHours(a, b, r);
    // QCOMPARE compares floats with a small relative tolerance, so the last bit of 15.3 may
    // differ.
    QCOMPARE(r, result);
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
    // The second less the first: -FLT_MAX less FLT_MAX falls below the range of a single, hence
    // "down".
    QTest::newRow("SubtractHours down") << false << FLT_MAX << -FLT_MAX;
    QTest::newRow("SubtractHours up") << false << -FLT_MAX << FLT_MAX;
}

// The result keeps what it held when the test fails.
void TstConversions::proceduresOverflow()
{
    QFETCH(bool, add);
    QFETCH(float, first);
    QFETCH(float, second);
    // Compared again after the error: storing an infinite result before testing it would overwrite
    // this value.
    float r = 42.0f;
    QCOMPARE(raised([&] {
        if (add)
            AddHours(first, second, r);
        else
            SubtractHours(first, second, r);
    }),
        floatingPoint);
    QCOMPARE(r, 42.0f);
}

// Runs without an application object, so a test added here cannot rely on widgets or on an
// application's event loop.
QTEST_APPLESS_MAIN(TstConversions)
#include "tst_conversions.moc"
