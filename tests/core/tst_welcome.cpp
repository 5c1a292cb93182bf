/*
 * Checks the caption that welcomeCaption builds from a name, first for names with different
 * spaces, then at the limit of its 16-bit positions. After "Welcome " come the name, the text
 * after its first space and the text after its second, and a missing space gives the whole name
 * instead. The overflow cases go through raised, which yields the kind of error the call threw.
 */
#include "core/runtime_error.h"
#include "core/welcome.h"
#include "support/raised.h"

#include <QTest>

using core::RuntimeError;
using core::welcomeCaption;
using test_support::raised;

class TstWelcome : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void caption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("empty") << QString() << QStringLiteral("Welcome ");
        QTest::newRow("no space") << QStringLiteral("one") << QStringLiteral("Welcome oneoneone");
        // The first space gives "two"; there is no second one, so the last part is the whole name
        // again.
        QTest::newRow("one space")
            << QStringLiteral("one two") << QStringLiteral("Welcome one twotwoone two");
        QTest::newRow("two spaces") << QStringLiteral("one two three")
                                    << QStringLiteral("Welcome one two threetwo threethree");
        QTest::newRow("trailing space")
            << QStringLiteral("one ") << QStringLiteral("Welcome one one ");
        // The search for the second space starts right after the first, so the parts after the
        // name are " b" and "b".
        QTest::newRow("adjacent spaces")
            << QStringLiteral("a  b") << QStringLiteral("Welcome a  b bb");
        QTest::newRow("only spaces") << QStringLiteral("  ") << QStringLiteral("Welcome    ");
    }
    void caption()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QCOMPARE(welcomeCaption(name), caption);
    }

    // The positions after the spaces are 16-bit: a space at character 32767 or later overflows.
    void positionLimit_data()
    {
        QTest::addColumn<int>("spaceAt");
        QTest::addColumn<bool>("overflows");
        QTest::newRow("first space at 32766") << 32766 << false;
        QTest::newRow("first space at 32767") << 32767 << true;
        QTest::newRow("first space at 40000") << 40000 << true;
    }
    void positionLimit()
    {
        QFETCH(int, spaceAt);
        QFETCH(bool, overflows);
        // spaceAt counts from 1, hence the index spaceAt - 1 below, and two characters follow the
        // space. With 32766 the position after it is 32767, the largest signed 16-bit value; with
        // 32767 it would be 32768.
        QString name(spaceAt + 2, QLatin1Char('x'));
        name[spaceAt - 1] = QLatin1Char(' ');
        if (overflows) {
            QCOMPARE(raised([&] { welcomeCaption(name); }), RuntimeError::Kind::Overflow);
        } else {
            const QString caption = welcomeCaption(name);
            // name, then the two characters after the space, then the whole name again.
            QCOMPARE(caption.size(), qsizetype(8 + name.size() + 2 + name.size()));
        }
    }

    void secondSpacePastLimit()
    {
        // The first space is character 2 and fits; the second is character 40003, so only the
        // second search overflows.
        QString name = QStringLiteral("a ") + QString(40000, QLatin1Char('x')) + QLatin1Char(' ');
        QCOMPARE(raised([&] { welcomeCaption(name); }), RuntimeError::Kind::Overflow);
    }
};

QTEST_APPLESS_MAIN(TstWelcome)
#include "tst_welcome.moc"
