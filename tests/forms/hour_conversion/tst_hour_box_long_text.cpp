// The hour box with texts far longer than it shows: how its lines break, whatever route the text
// took into the box, and that a conversion still reads the text.
#include "forms/hour_conversion/hour_conversion_form.h"
#include "frame/program.h"
#include "support/fake_dialogs.h"
#include "support/forms.h"
#include "support/program_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

namespace {

enum class Route { Paste, AccessibleSet, AccessibleInsert, Typed };

QPlainTextEdit *box()
{
    return frmForm1().hourEdit();
}

// Puts text into the empty box the way a user or an assistive tool would.
void enter(Route route, const QString &text)
{
    box()->setFocus();
    switch (route) {
    case Route::Paste:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
        break;
    case Route::AccessibleSet:
    case Route::AccessibleInsert: {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box());
        QVERIFY(iface && iface->editableTextInterface() && iface->textInterface());
        const int count = iface->textInterface()->characterCount();
        if (route == Route::AccessibleSet)
            iface->editableTextInterface()->replaceText(0, count, text);
        else
            iface->editableTextInterface()->insertText(count, text);
        break;
    }
    case Route::Typed:
        test_support::typeIntoHourBox(box(), text);
        break;
    }
    QApplication::processEvents();
}

// The starts of the lines paragraph `index` of the box is laid out in.
QList<int> lineStarts(int index)
{
    const QTextBlock block = box()->document()->findBlockByNumber(index);
    box()->document()->documentLayout()->blockBoundingRect(block); // lays the block out
    const QTextLayout *layout = block.layout();
    QList<int> starts;
    for (int i = 0; i < layout->lineCount(); ++i)
        starts << layout->lineAt(i).textStart();
    return starts;
}

QString run(qsizetype n)
{
    return QString(n, QLatin1Char('x'));
}

} // namespace

class TstHourBoxLongText
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        startProgram();
        QVERIFY(showForm(frmForm1()));
    }
    void cleanup() { stopProgram(); }

    // A run with no break opportunity, longer than any line, is cut where the line is full and
    // the text before it fills the line too. Breaking at words first would measure the rest of
    // the run for every line it fills: a pasted million characters froze the window for minutes.
    void longRunBreaksAnywhere_data()
    {
        QTest::addColumn<Route>("route");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("paragraph");
        const QString longRun = QStringLiteral("12 pm ") + run(100000);
        QTest::newRow("pasted") << Route::Paste << longRun << 0;
        QTest::newRow("set by an assistive tool") << Route::AccessibleSet << longRun << 0;
        QTest::newRow("inserted by an assistive tool") << Route::AccessibleInsert << longRun << 0;
        QTest::newRow("run in the second paragraph")
            << Route::Paste << QStringLiteral("12 pm\n12 pm ") + run(100000) << 1;
        QTest::newRow("typed just past the longest run a line could show")
            << Route::Typed << QStringLiteral("12 pm ") + run(300) << 0;
    }
    void longRunBreaksAnywhere()
    {
        QFETCH(Route, route);
        QFETCH(QString, text);
        QFETCH(int, paragraph);
        enter(route, text);
        QCOMPARE(box()->document()->characterCount() - 1, text.size());

        const QList<int> starts = lineStarts(paragraph);
        QVERIFY(starts.size() > 1);
        // "12 pm " alone would fit on the first line; the run goes on right after it.
        QVERIFY2(starts[1] > 6, qPrintable(QString::number(starts[1])));
        // Every line of the run but the last holds as much of it as the first.
        QVERIFY(starts.size() > 3);
        const int perLine = starts[2] - starts[1];
        for (qsizetype i = 3; i < starts.size(); ++i)
            QCOMPARE(starts[i] - starts[i - 1], perLine);

        // The conversion reads the hour in front of the run as it does in a short text.
        QTest::mouseClick(frmForm1().conversionButton(u"India to UK"), Qt::LeftButton);
        QCOMPARE(frmForm1().resultLabel()->text(),
            QStringLiteral("If it is 12 in India then it will be 6.7 in London"));
        QVERIFY(m_dialogs->calls.isEmpty());
    }

    // A run stays broken anywhere while the user goes on in another paragraph: each edit looks
    // only at the paragraphs it touched, but the mode is for the whole box.
    void longRunKeepsBreakingAnywhereWhileTypingElsewhere()
    {
        enter(Route::Paste, QStringLiteral("12 pm ") + run(100000));
        QCOMPARE(box()->wordWrapMode(), QTextOption::WrapAnywhere);
        box()->moveCursor(QTextCursor::End);
        QTest::keyClick(box(), Qt::Key_Return);
        test_support::typeIntoHourBox(box(), QStringLiteral("1 pm"));
        QCOMPARE(box()->document()->blockCount(), 2);
        QCOMPARE(box()->wordWrapMode(), QTextOption::WrapAnywhere);
        const QList<int> starts = lineStarts(0);
        QVERIFY(starts.size() > 1);
        QVERIFY2(starts[1] > 6, qPrintable(QString::number(starts[1])));
    }

    // Text without such a run, short or long, wraps at its spaces as ever; so does text whose
    // long run has gone again.
    void wordsWrapAtSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before"); // typed first, then all of it replaced by the text
        QTest::newRow("a few words") << QStringLiteral("12 pm in the evening") << QString();
        QTest::newRow("a long paragraph of words")
            << QStringLiteral("12 pm in the evening ").repeated(5000) << QString();
        QTest::newRow("after a long run was replaced")
            << QStringLiteral("12 pm in the evening") << QStringLiteral("1 ") + run(1000);
    }
    void wordsWrapAtSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, before);
        if (!before.isEmpty()) {
            enter(Route::Paste, before);
            QTest::keyClick(box(), Qt::Key_A, Qt::ControlModifier);
        }
        enter(Route::Paste, text);
        QCOMPARE(box()->toPlainText(), text);

        const QList<int> starts = lineStarts(0);
        QVERIFY(starts.size() > 1);
        for (qsizetype i = 1; i < starts.size(); ++i) {
            const int at = starts[i];
            QVERIFY2(text.at(at - 1) == QLatin1Char(' ') && text.at(at) != QLatin1Char(' '),
                qPrintable(QStringLiteral("line %1 starts inside a word, at %2").arg(i).arg(at)));
        }
    }

    // Deleting the run from its paragraph, or the paragraph holding it, brings back breaking at
    // spaces for the words left.
    void wordsWrapAtSpacesOnceTheRunIsDeleted_data()
    {
        QTest::addColumn<bool>("wholeParagraph");
        QTest::newRow("run deleted") << false;
        QTest::newRow("paragraph deleted") << true;
    }
    void wordsWrapAtSpacesOnceTheRunIsDeleted()
    {
        QFETCH(bool, wholeParagraph);
        const QString words = QStringLiteral("12 pm in the evening");
        enter(Route::Paste, words + QLatin1Char('\n') + run(1000));
        QTextCursor cursor(box()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        if (wholeParagraph)
            cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        box()->setTextCursor(cursor);
        QTest::keyClick(box(), Qt::Key_Delete);
        QCOMPARE(box()->toPlainText(), wholeParagraph ? words : words + QLatin1Char('\n'));

        const QList<int> starts = lineStarts(0);
        QVERIFY(starts.size() > 1);
        for (qsizetype i = 1; i < starts.size(); ++i)
            QCOMPARE(words.at(starts[i] - 1), QLatin1Char(' '));
    }
};

QTEST_MAIN(TstHourBoxLongText)
#include "tst_hour_box_long_text.moc"
