// The name form's three text tools apart from the window: the captions they write and the
// reversal under its 16-bit limit.
#include "core/name_tools.h"
#include "core/runtime_error.h"
#include "support/form_texts.h"
#include "support/raised.h"
#include "support/utf16.h"

#include <QTest>

#include <algorithm>

using namespace core;
using core::RuntimeError;
using test_support::raised;
using test_support::utf16;

namespace {

using test_support::namePrefilled;

// n characters that are all different from their neighbours, so that a wrong order shows.
QString numbered(qsizetype n)
{
    // The storage starts uninitialised, so the loop has to write each of the n units before the
    // text is read. A length of 0 gives an empty text.
    QString text(n, Qt::Uninitialized);
    // The letters wrap from z back to a, so neighbours differ there too. With n = 32767 the last
    // index is 32766, and 32766 % 26 = 6, so the text ends in g and its reversal has to begin with
    // g.
    for (qsizetype i = 0; i < n; ++i)
        text[i] = QChar(u'a' + char16_t(i % 26));
    return text;
}

// Serves as the expected value just for text without surrogate pairs, such as that from
// numbered(). It swaps single code units, so an emoji would come out with its low half before its
// high half.
QString unitByUnitReversed(const QString &text)
{
    QString out = text;
    std::reverse(out.begin(), out.end());
    return out;
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// QFETCH looks a column up by name and type, so a renamed or retyped column has to change in both
// slots.
class TstNameTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void letterCountCaption_data();
    void letterCountCaption();

    void reversed_data();
    void reversed();
    void reversesUpToTheSixteenBitLimit_data();
    void reversesUpToTheSixteenBitLimit();
    void overflowsBeyondTheSixteenBitLimit_data();
    void overflowsBeyondTheSixteenBitLimit();

    void backwardsCaption_data();
    void backwardsCaption();
};

void TstNameTools::letterCountCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // The trailing space of the pre-filled text counts.
    QTest::newRow("untouched form")
        << namePrefilled << QStringLiteral("Your name Consists 32 Letters");
    QTest::newRow("empty") << QString() << QStringLiteral("Your name Consists 0 Letters");
    QTest::newRow("three spaces") << QStringLiteral("   ")
                                  << QStringLiteral("Your name Consists 3 Letters");
    QTest::newRow("one character, same wording")
        << QStringLiteral("a") << QStringLiteral("Your name Consists 1 Letters");
    // U+1F600 lies beyond 16 bits and takes two code units in a QString, so the expected count is
    // 2: the caption counts units, not visible characters.
    QTest::newRow("emoji counts two")
        << QStringLiteral("\U0001F600") << QStringLiteral("Your name Consists 2 Letters");
    // The count has no 16-bit limit, and is written without grouping.
    QTest::newRow("beyond 16 bits")
        << QString(40000, u'x') << QStringLiteral("Your name Consists 40000 Letters");
}

void TstNameTools::letterCountCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    // The core:: prefix is needed: inside the class the plain name finds the slot itself, which
    // takes no text. The other slots named after a core function do the same.
    QCOMPARE(core::letterCountCaption(text), caption);
}

void TstNameTools::reversed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one") << QStringLiteral("a") << QStringLiteral("a");
    QTest::newRow("spaces and punctuation move")
        << QStringLiteral("red fox.") << QStringLiteral(".xof der");
    QTest::newRow("case kept") << QStringLiteral("AbC") << QStringLiteral("CbA");
    QTest::newRow("pre-filled") << namePrefilled
                                << QStringLiteral(" .ereh ni emaN ruoy retne esaelP");
    // A pair stays together and in its order.
    QTest::newRow("emoji inside") << QStringLiteral("a\U0001F600b")
                                  << QStringLiteral("b\U0001F600a");
    QTest::newRow("emoji at both ends")
        << QStringLiteral("\U0001F600x\U0001F431") << QStringLiteral("\U0001F431x\U0001F600");
    QTest::newRow("emoji pair") << QStringLiteral("\U0001F600\U0001F431")
                                << QStringLiteral("\U0001F431\U0001F600");
    // A combining mark is a character of its own and moves like one.
    QTest::newRow("combining mark") << QStringLiteral("e\u0301x") << QStringLiteral("x\u0301e");
    // Halves without their partner are single characters.
    QTest::newRow("lone high surrogate") << utf16(u"a\xD83D") << utf16(u"\xD83D") + u'a';
    // The a is appended separately because a \x escape takes in as many hex digits as follow it,
    // and a is one. After the a, as in the expected text, the escape can stand in the literal.
    QTest::newRow("lone low surrogate") << utf16(u"\xDE00") + u'a' << utf16(u"a\xDE00");
}

void TstNameTools::reversed()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(core::reversed(text), expected);
}

void TstNameTools::reversesUpToTheSixteenBitLimit_data()
{
    QTest::addColumn<int>("length");
    // One even and one odd length, so that the pair text of the test is built once without and
    // once with its extra letter. 32767 is the largest signed 16-bit value and must still pass.
    QTest::newRow("32766") << 32766;
    QTest::newRow("32767") << 32767;
}

void TstNameTools::reversesUpToTheSixteenBitLimit()
{
    QFETCH(int, length);
    const QString text = numbered(length);
    const QString out = core::reversed(text);
    QCOMPARE(out.size(), text.size());
    QCOMPARE(out, unitByUnitReversed(text));

    // The same limit with the text made of emoji pairs and one letter: pairs kept.
    QString pairs;
    // For both lengths this adds 16383 pairs, which are 32766 units. The remainder then adds one z
    // for 32767 and nothing for 32766.
    for (int i = 0; i < length / 2; ++i)
        pairs += QStringLiteral("\U0001F600");
    pairs += QString(length % 2, u'z');
    // Guards the set-up: the text has to sit exactly at the length under test, or the comparison
    // below would say nothing about the limit.
    QCOMPARE(pairs.size(), length);
    // The z moves from the end to the front. The emoji are identical, so their order cannot show
    // here, but a pair with swapped halves would.
    QString expected = QString(length % 2, u'z');
    for (int i = 0; i < length / 2; ++i)
        expected += QStringLiteral("\U0001F600");
    QCOMPARE(core::reversed(pairs), expected);
}

void TstNameTools::overflowsBeyondTheSixteenBitLimit_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("32768 letters") << QString(32768, u'a');
    QTest::newRow("40000 letters") << QString(40000, u'a');
    // The limit counts code units: 16384 emoji are 32768 of them.
    QTest::newRow("16384 emoji") << QStringLiteral("\U0001F600").repeated(16384);
    // A length cut to 16 bits would be 65536 - 65536 = 0 and pass for an empty text, so this row
    // demands that the full length is compared.
    QTest::newRow("65536 does not wrap to 0") << QString(65536, u'a');
}

void TstNameTools::overflowsBeyondTheSixteenBitLimit()
{
    QFETCH(QString, text);
    // The caption has to fail the same way as the bare reversal, although letterCountCaption
    // accepts a text of 40000 units.
    QCOMPARE(raised([&] { core::reversed(text); }), RuntimeError::Kind::Overflow);
    QCOMPARE(raised([&] { core::backwardsCaption(text); }), RuntimeError::Kind::Overflow);
}

// The rows fix the order of the steps: reverse first, then set the case. "red fox" becomes "xof
// der" and then "Xof Der"; the other way round it would end as "xoF deR".
void TstNameTools::backwardsCaption_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // Two spaces after "here." and two before ".ereh"; the letter after the full stop stays lower.
    QTest::newRow("untouched form")
        << namePrefilled
        << QStringLiteral("The name Please enter your Name in here.  is spelled  .ereh Ni Eman "
                          "Ruoy Retne Esaelp when wrote backwards");
    QTest::newRow("empty, no error")
        << QString() << QStringLiteral("The name  is spelled  when wrote backwards");
    QTest::newRow("a") << QStringLiteral("a")
                       << QStringLiteral("The name a is spelled A when wrote backwards");
    // The name keeps its case, the reversal is flattened to proper case.
    QTest::newRow("AbC") << QStringLiteral("AbC")
                         << QStringLiteral("The name AbC is spelled Cba when wrote backwards");
    QTest::newRow("two spaces kept") << QStringLiteral(
        "RED  FOX") << QStringLiteral("The name RED  FOX is spelled Xof  Der when wrote backwards");
    QTest::newRow("red fox") << QStringLiteral("red fox")
                             << QStringLiteral("The name red fox is spelled Xof Der when wrote "
                                               "backwards");
    QTest::newRow("spaces at both ends, untrimmed") << QStringLiteral(
        " ab ") << QStringLiteral("The name  ab  is spelled  Ba  when wrote backwards");
    QTest::newRow("tab separates words")
        << QStringLiteral("ab\tcd")
        << QStringLiteral("The name ab\tcd is spelled Dc\tBa when wrote "
                          "backwards");
    // The reversed word begins with the emoji, so the o after it is not at the start of a word and
    // stays lower case.
    QTest::newRow("emoji kept whole") << QStringLiteral("zo\U0001F600")
                                      << QStringLiteral("The name zo\U0001F600 is spelled "
                                                        "\U0001F600oz when wrote backwards");
    // The reversal is "x>b<", and just the x is raised: the b after the bracket does not count as
    // a new word. The brackets appear as they are, without escaping.
    QTest::newRow("markup is text") << QStringLiteral("<b>x")
                                    << QStringLiteral("The name <b>x is spelled X>b< when wrote "
                                                      "backwards");
}

void TstNameTools::backwardsCaption()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QCOMPARE(core::backwardsCaption(text), caption);
}

// Supplies a main() that creates no application object. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TstNameTools)
#include "tst_name_tools.moc"
