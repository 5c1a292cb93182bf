// The text operations every form uses: 1-based positions, exact comparison, proper case and the
// 16-bit conversion, with the run-time errors they raise.
#include "core/runtime_error.h"
#include "core/text.h"
#include "support/raised.h"
#include "support/utf16.h"

#include <QTest>

#include <cstdint>
#include <limits>
#include <optional>

using core::RuntimeError;
namespace text = core::text;

// Makes the optional count known to Qt's meta-type system, which addColumn and QFETCH need to
// store and read back a column of this type. It has to stand at global scope and before the first
// table that uses the type.
Q_DECLARE_METATYPE(std::optional<std::int32_t>)

using test_support::raised;
using test_support::utf16;

// Qt Test runs the private slots. A slot whose name ends in _data only fills a table, and the slot
// with the same name without the suffix then runs once for each row. The pairing is by name alone,
// so both must be renamed together. The class has no fields, so no test depends on what another
// one left behind.
class TstText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void length_data();
    void length();

    void middle_data();
    void middle();
    void middleRejectsBadArguments_data();
    void middleRejectsBadArguments();

    void find_data();
    void find();
    void findRejectsStartBelowOne_data();
    void findRejectsStartBelowOne();

    void same_data();
    void same();

    void properCase_data();
    void properCase();
    void properCaseKeepsLength_data();
    void properCaseKeepsLength();

    void toInt16_data();
    void toInt16();

    void errorDescriptions_data();
    void errorDescriptions();
};

void TstText::length_data()
{
    // Each row below must stream its values in the order of these columns and with exactly their
    // types, and QFETCH later looks a column up by this name.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("null") << QString() << 0;
    QTest::newRow("empty") << QStringLiteral("") << 0;
    QTest::newRow("three spaces") << QStringLiteral("   ") << 3;
    // The trailing space is part of the count: 31 characters up to the full stop, then one more.
    QTest::newRow("pre-filled text") << QStringLiteral("Please enter your Name in here. ") << 32;
    // A character outside the Basic Multilingual Plane counts as its two code units.
    QTest::newRow("emoji") << QStringLiteral("a\U0001F600") << 3;
    // The expected 3 shows that a NUL is counted like any other character and does not end the
    // text.
    QTest::newRow("NUL inside") << utf16(u"a\u0000b") << 3;
}

void TstText::length()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    // The local variable has the same name as the namespace alias. This still compiles because a
    // name in front of :: is looked up only among namespaces, types and templates.
    QCOMPARE(text::length(text), expected);
}

void TstText::middle_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<std::optional<std::int32_t>>("count");
    QTest::addColumn<QString>("expected");
    const QString abcde = QStringLiteral("abcde");
    // An optional without a value means that no count was given, so the result runs to the end of
    // the text. This differs from a count of 0, which gives an empty result.
    const std::optional<std::int32_t> rest;
    QTest::newRow("whole from 1") << abcde << 1 << rest << abcde;
    QTest::newRow("rest from 3") << abcde << 3 << rest << QStringLiteral("cde");
    QTest::newRow("one at 1") << abcde << 1 << std::optional(1) << QStringLiteral("a");
    QTest::newRow("two at 2") << abcde << 2 << std::optional(2) << QStringLiteral("bc");
    QTest::newRow("last character") << abcde << 5 << std::optional(1) << QStringLiteral("e");
    // Only "de" is left from position 4, so a count of 100 is cut down to those two characters and
    // is no error.
    QTest::newRow("count beyond end") << abcde << 4 << std::optional(100) << QStringLiteral("de");
    // QCOMPARE treats a null and an empty QString as equal, so this row accepts either as the
    // result.
    QTest::newRow("count zero") << abcde << 2 << std::optional(0) << QString();
    // Position 6 is one past the five characters. A start beyond the end gives empty text, while a
    // start below 1 is an error.
    QTest::newRow("just past end") << abcde << 6 << rest << QString();
    QTest::newRow("just past end, count") << abcde << 6 << std::optional(1) << QString();
    QTest::newRow("far past end") << abcde << std::numeric_limits<int>::max() << rest << QString();
    QTest::newRow("empty text") << QString() << 1 << std::optional(1) << QString();
    QTest::newRow("spaces are characters")
        << QStringLiteral("a  b") << 2 << std::optional(2) << QStringLiteral("  ");
    // Positions count UTF-16 code units, so start 2 falls between the two halves of U+1F600, which
    // is D83D DE00, and the low half alone is returned.
    QTest::newRow("half of a surrogate pair")
        << QStringLiteral("\U0001F600") << 2 << rest << utf16(u"\xDE00");
}

void TstText::middle()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(std::optional<std::int32_t>, count);
    QFETCH(QString, expected);
    QCOMPARE(text::middle(text, start, count), expected);
}

void TstText::middleRejectsBadArguments_data()
{
    // There is no expected column, because every row must raise the same kind of error.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<std::optional<std::int32_t>>("count");
    QTest::newRow("start 0") << QStringLiteral("abc") << 0 << std::optional<std::int32_t>();
    QTest::newRow("start -1") << QStringLiteral("abc") << -1 << std::optional(1);
    QTest::newRow("start minimum") << QStringLiteral("abc") << std::numeric_limits<int>::min()
                                   << std::optional<std::int32_t>();
    // The check comes before the past-the-end rule: the empty text does not excuse start 0.
    QTest::newRow("start 0 on empty text") << QString() << 0 << std::optional<std::int32_t>();
    // The start is valid here, so only the count can be the cause of the error.
    QTest::newRow("negative count") << QStringLiteral("abc") << 1 << std::optional(-1);
}

void TstText::middleRejectsBadArguments()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(std::optional<std::int32_t>, count);
    // The call is passed as a lambda so that its error arises inside raised and comes back as a
    // value to compare. The returned text does not matter.
    QCOMPARE(
        raised([&] { text::middle(text, start, count); }), RuntimeError::Kind::InvalidArgument);
}

void TstText::find_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("searched");
    QTest::addColumn<QString>("sought");
    QTest::addColumn<int>("expected");
    // The positions used below are: "Ada" at 1 to 3, a space at 4, "King" at 5 to 8, a space at 9
    // and "Lovelace" at 10 to 17.
    const QString name = QStringLiteral("Ada King Lovelace");
    QTest::newRow("first space") << 1 << name << QStringLiteral(" ") << 4;
    // The result is counted from the beginning of the text and not from start: searching from 5
    // gives 9, not 5.
    QTest::newRow("second space, searching after the first")
        << 5 << name << QStringLiteral(" ") << 9;
    // The search includes the start position itself, so a caller who wants the next match must
    // pass the previous result plus 1, as the row above does with 5.
    QTest::newRow("match exactly at start") << 4 << name << QStringLiteral(" ") << 4;
    // 0 means not found. It cannot be mistaken for a match because positions begin at 1.
    QTest::newRow("no space after the second") << 10 << name << QStringLiteral(" ") << 0;
    QTest::newRow("at the first character") << 1 << name << QStringLiteral("Ada") << 1;
    QTest::newRow("at the last character") << 17 << name << QStringLiteral("e") << 17;
    QTest::newRow("longer text") << 1 << name << QStringLiteral("Love") << 10;
    QTest::newRow("absent") << 1 << name << QStringLiteral("x") << 0;
    QTest::newRow("case counts") << 1 << name << QStringLiteral("king") << 0;
    // Only "ce" remains from position 16, so the first two characters match but the third has
    // nothing to match against.
    QTest::newRow("match would run past the end") << 16 << name << QStringLiteral("cex") << 0;
    QTest::newRow("start just past the end") << 18 << name << QStringLiteral("e") << 0;
    QTest::newRow("start far past the end")
        << std::numeric_limits<int>::max() << name << QStringLiteral("e") << 0;
    QTest::newRow("in the empty text") << 1 << QString() << QStringLiteral(" ") << 0;
    // An empty sought text matches at start as long as start lies within the searched text. The
    // next two rows give 0 because 18 is beyond the 17 characters and 1 is already beyond an empty
    // text.
    QTest::newRow("empty sought is found at start") << 3 << name << QString() << 3;
    QTest::newRow("empty sought past the end") << 18 << name << QString() << 0;
    QTest::newRow("empty in empty") << 1 << QString() << QString() << 0;
}

void TstText::find()
{
    QFETCH(int, start);
    QFETCH(QString, searched);
    QFETCH(QString, sought);
    QFETCH(int, expected);
    QCOMPARE(text::find(start, searched, sought), expected);
}

void TstText::findRejectsStartBelowOne_data()
{
    QTest::addColumn<int>("start");
    QTest::newRow("0") << 0;
    QTest::newRow("-1") << -1;
    QTest::newRow("minimum") << std::numeric_limits<int>::min();
}

void TstText::findRejectsStartBelowOne()
{
    QFETCH(int, start);
    QCOMPARE(raised([&] { text::find(start, QStringLiteral("a b"), QStringLiteral(" ")); }),
        RuntimeError::Kind::InvalidArgument);
    // With two empty texts a valid start of 1 would simply give 0, so this shows that start is
    // checked before the texts are looked at.
    QCOMPARE(raised([&] { text::find(start, QString(), QString()); }),
        RuntimeError::Kind::InvalidArgument);
}

void TstText::same_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("expected");
    QTest::newRow("equal") << QStringLiteral("1992") << QStringLiteral("1992") << true;
    // A null and an empty QString both hold no code units, so they count as the same text.
    QTest::newRow("null and empty") << QString() << QStringLiteral("") << true;
    QTest::newRow("case counts") << QStringLiteral("abc") << QStringLiteral("ABC") << false;
    QTest::newRow("trailing space counts")
        << QStringLiteral("1992") << QStringLiteral("1992 ") << false;
    QTest::newRow("order counts") << QStringLiteral("ab") << QStringLiteral("ba") << false;
    // Canonically equivalent but made of different code units: not the same.
    QTest::newRow("composed and decomposed")
        << QStringLiteral("\u00E9") << QStringLiteral("e\u0301") << false;
    QTest::newRow("full-width digits")
        << QStringLiteral("1992") << QStringLiteral("\uFF11\uFF19\uFF19\uFF12") << false;
}

void TstText::same()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, expected);
    QCOMPARE(text::same(a, b), expected);
    // The comparison must not depend on the order of its arguments, so each row is also tried the
    // other way round.
    QCOMPARE(text::same(b, a), expected);
}

void TstText::properCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("one letter") << QStringLiteral("a") << QStringLiteral("A");
    QTest::newRow("two words") << QStringLiteral("xof der") << QStringLiteral("Xof Der");
    // The letters after the first are put into lower case, not left as they were.
    QTest::newRow("flattens capitals") << QStringLiteral("cBA") << QStringLiteral("Cba");
    QTest::newRow("two spaces kept") << QStringLiteral("XOF  DER") << QStringLiteral("Xof  Der");
    QTest::newRow("leading space") << QStringLiteral(" ab") << QStringLiteral(" Ab");
    QTest::newRow("trailing space") << QStringLiteral("ab ") << QStringLiteral("Ab ");
    QTest::newRow("only spaces") << QStringLiteral("   ") << QStringLiteral("   ");
    QTest::newRow("tab") << QStringLiteral("ab\tcd") << QStringLiteral("Ab\tCd");
    QTest::newRow("line feed") << QStringLiteral("ab\ncd") << QStringLiteral("Ab\nCd");
    QTest::newRow("vertical tab") << QStringLiteral("ab\vcd") << QStringLiteral("Ab\vCd");
    QTest::newRow("form feed") << QStringLiteral("ab\fcd") << QStringLiteral("Ab\fCd");
    QTest::newRow("carriage return") << QStringLiteral("ab\rcd") << QStringLiteral("Ab\rCd");
    QTest::newRow("NUL") << utf16(u"ab\u0000cd") << utf16(u"Ab\u0000Cd");
    // Punctuation and other spaces are no separators.
    QTest::newRow("full stop") << QStringLiteral(" .EREH") << QStringLiteral(" .ereh");
    // The apostrophe does not begin a new word, so the N after it is lowered like any letter
    // inside a word.
    QTest::newRow("apostrophe") << QStringLiteral("o'NEIL") << QStringLiteral("O'neil");
    QTest::newRow("hyphen") << QStringLiteral("jean-LUC") << QStringLiteral("Jean-luc");
    QTest::newRow("comma") << QStringLiteral("a,b") << QStringLiteral("A,b");
    QTest::newRow("no-break space") << QStringLiteral("ab\u00A0cd") << QStringLiteral("Ab\u00A0cd");
    QTest::newRow("ideographic space")
        << QStringLiteral("ab\u3000cd") << QStringLiteral("Ab\u3000cd");
    // The digit takes the first place of the word although it has no capital form, so the S after
    // it is lowered and not raised.
    QTest::newRow("digit begins a word")
        << QStringLiteral("1ST pLACE") << QStringLiteral("1st Place");
    // The full stop takes the first place of its word, so "ereh" stays in lower case, while "emaN"
    // becomes "Eman".
    QTest::newRow("pre-filled text reversed") << QStringLiteral(" .ereh ni emaN ruoy retne esaelP")
                                              << QStringLiteral(" .ereh Ni Eman Ruoy Retne Esaelp");
    QTest::newRow("beyond Latin-1") << QStringLiteral("\u00E9COLE \u0161KODA \u03A9MEGA")
                                    << QStringLiteral("\u00C9cole \u0160koda \u03A9mega");
    QTest::newRow("Cyrillic") << QStringLiteral("\u0434\u041E\u041C")
                              << QStringLiteral("\u0414\u043E\u043C");
    // Deseret letters lie outside the Basic Multilingual Plane: a pair is cased as one character.
    QTest::newRow("surrogate pairs cased") << QStringLiteral("\U00010428\U00010400 \U00010428")
                                           << QStringLiteral("\U00010400\U00010428 \U00010400");
    // The emoji fills the first place of the word as one character, so the A after it is lowered.
    QTest::newRow("emoji begins the word")
        << QStringLiteral("\U0001F600ABC") << QStringLiteral("\U0001F600abc");
    // The text is joined from two literals because a \x escape takes in all hex digits that
    // follow, and A and b are hex digits too. The lone surrogate counts as the first character of
    // the word, so the A is lowered.
    QTest::newRow("lone high surrogate kept")
        << utf16(u"\xD801") + QStringLiteral("Ab") << utf16(u"\xD801") + QStringLiteral("ab");
    QTest::newRow("lone low surrogate kept") << utf16(u"\xDC00 b") << utf16(u"\xDC00 B");
    // A low half followed by a high half forms no pair. Both stay as they are, and x is not the
    // first character of the word, so it stays small.
    QTest::newRow("reversed pair kept") << utf16(u"\xDE00\xD83Dx") << utf16(u"\xDE00\xD83Dx");
}

void TstText::properCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text::properCase(text), expected);
}

// Characters whose full case mapping has another length: the mapping used is one to one, so the
// text keeps its length and a character without a one-to-one mapping stays as it is.
void TstText::properCaseKeepsLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sharp s first") << QStringLiteral("\u00DF") << QStringLiteral("\u00DF");
    QTest::newRow("sharp s inside")
        << QStringLiteral("STRA\u00DFE") << QStringLiteral("Stra\u00DFe");
    QTest::newRow("n preceded by apostrophe")
        << QStringLiteral("\u0149") << QStringLiteral("\u0149");
    // The full upper case would be the two letters "FI". The ligature is kept instead and still
    // takes the first place, so x is not raised.
    QTest::newRow("ligature fi") << QStringLiteral("\uFB01x") << QStringLiteral("\uFB01x");
    // The full mappings of these have more characters, yet each has a one-to-one mapping too.
    QTest::newRow("capital I with dot inside") << QStringLiteral("I\u0130") << QStringLiteral("Ii");
    // The same letter stands twice: the first becomes U+1FBC and the second stays in lower case,
    // so the text keeps its two characters.
    QTest::newRow("alpha with ypogegrammeni first")
        << QStringLiteral("\u1FB3\u1FB3") << QStringLiteral("\u1FBC\u1FB3");
    QTest::newRow("alpha with psili and ypogegrammeni first")
        << QStringLiteral("\u1F80 \u1F87") << QStringLiteral("\u1F88 \u1F8F");
    QTest::newRow("omega with ypogegrammeni first")
        << QStringLiteral("\u1FF3") << QStringLiteral("\u1FFC");
    QTest::newRow("Armenian ech-yiwn") << QStringLiteral("\u0587") << QStringLiteral("\u0587");
}

void TstText::properCaseKeepsLength()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString cased = text::properCase(text);
    // The length is compared first, because a failing QCOMPARE leaves the function and a changed
    // length is then reported as such.
    QCOMPARE(cased.size(), text.size());
    QCOMPARE(cased, expected);
}

void TstText::toInt16_data()
{
    // The column is 64 bits wide so that it can hold values outside the 16-bit range. The rows
    // cast to qint64 because a plain int would not match the column type.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("overflows");
    QTest::newRow("0") << qint64(0) << false;
    QTest::newRow("maximum") << qint64(32767) << false;
    QTest::newRow("minimum") << qint64(-32768) << false;
    QTest::newRow("one above") << qint64(32768) << true;
    QTest::newRow("one below") << qint64(-32769) << true;
    QTest::newRow("65535 does not wrap to -1") << qint64(65535) << true;
    QTest::newRow("65536 does not wrap to 0") << qint64(65536) << true;
    // Keeping just the low 16 bits would turn this value into -1 and the 32-bit minimum into 0, so
    // both rows would catch a conversion that merely cuts off the upper bits.
    QTest::newRow("32-bit maximum") << qint64(std::numeric_limits<std::int32_t>::max()) << true;
    QTest::newRow("32-bit minimum") << qint64(std::numeric_limits<std::int32_t>::min()) << true;
}

void TstText::toInt16()
{
    QFETCH(qint64, value);
    QFETCH(bool, overflows);
    if (overflows) {
        QCOMPARE(raised([&] { text::toInt16(value); }), RuntimeError::Kind::Overflow);
    } else {
        // The cast loses nothing, since the rows that do not overflow lie within -32768 to 32767.
        QCOMPARE(text::toInt16(value), std::int16_t(value));
    }
}

// The error report names the error by these texts.
void TstText::errorDescriptions_data()
{
    // The kind is stored as int, which Qt already knows as a column type, and the test casts it
    // back.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("overflow") << int(RuntimeError::Kind::Overflow) << QStringLiteral("Overflow");
    // This kind has the same text as Overflow, so the two cannot be told apart by their
    // description.
    QTest::newRow("floating point")
        << int(RuntimeError::Kind::FloatingPoint) << QStringLiteral("Overflow");
    QTest::newRow("invalid argument") << int(RuntimeError::Kind::InvalidArgument)
                                      << QStringLiteral("Invalid procedure call or argument");
}

void TstText::errorDescriptions()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);
    const RuntimeError error(static_cast<RuntimeError::Kind>(kind));
    QCOMPARE(error.description(), expected);
    // what() gives a plain char string, which is decoded here so that it can be checked against
    // the same text as description().
    QCOMPARE(QString::fromLatin1(error.what()), expected);
}

// Generates a main function that runs the tests without creating an application object, so a test
// that needs an event loop would require another macro. The moc file is included after it because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TstText)
#include "tst_text.moc"
