// The answer gate behind "Next::>>": up to three asks, an exact compare with the build's expected
// answer, and the hand-over to the conversion window or, after one message box, to the try-again
// window.
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/module1.h"
#include "frame/program.h"
#include "platform/dialogs.h"
#include "support/fake_dialogs.h"
#include "support/forms.h"
#include "support/program_fixture.h"

#include <QTest>

#include <algorithm>

namespace {

using test_support::answerPrompt;
using test_support::answerTitle;
using test_support::DialogCall;
using test_support::expectedAnswer;
using test_support::namePrefilled;

// A dialog as it opened: what it showed, and which windows stood behind it.
struct OpenedDialog
{
    DialogCall call;
    bool nameFormShown;
    bool tryAgainLoaded;
};

} // namespace

// Each case loads the answers, clicks Next once and then reads from m_opened what happened. The
// dialogs are faked, so the whole gate has run by the time the click returns.
class TstAnswerGate
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

    QList<OpenedDialog> m_opened;

    // Answers the input dialogs in turn; once the answers run out, as Cancel does.
    void next(const QStringList &answers)
    {
        // The answers go in before the click, which runs the gate through to its end. Assigning
        // the whole list also drops answers that an earlier call left unused.
        m_dialogs->texts = answers;
        QTest::mouseClick(frmRestart().nextButton(), Qt::LeftButton);
    }

    // Counts since init(), not since the last click, so the figure grows across restarts: 3, then
    // 6, then 9.
    int asks() const
    {
        return int(std::count_if(m_opened.begin(), m_opened.end(),
            [](const OpenedDialog &b) { return b.call.kind == DialogCall::InputDialog; }));
    }
    QList<OpenedDialog> messages() const
    {
        QList<OpenedDialog> found;
        for (const OpenedDialog &b : m_opened)
            if (b.call.kind == DialogCall::MessageBox)
                found.append(b);
        return found;
    }

    // After a hand-over: the target is the only loaded form, shown, and the program goes on.
    void expectOnly(frame::Form &target, const QString &title)
    {
        // A failed check returns from this helper only; the calling test carries on with its next
        // line.
        QVERIFY(m_ends.isEmpty());
        // One loaded form, together with the target being loaded, proves that every other form is
        // gone.
        QCOMPARE(m_program->loadedForms(), 1);
        QVERIFY(target.isLoaded());
        QVERIFY(target.window()->isVisible());
        QCOMPARE(target.window()->windowTitle(), title);
    }

    void expectFreshNameForm()
    {
        expectOnly(frmRestart(), QStringLiteral("Welcome"));
        QCOMPARE(frmRestart().nameEdit()->text(), namePrefilled);
        QCOMPARE(frmRestart().resultLabel()->text(), QString());
    }

private Q_SLOTS:
    void init()
    {
        // QTest runs all rows on one object, so without this the dialogs of the previous row would
        // be counted again.
        m_opened.clear();
        startProgram();
        // Runs as each dialog opens, the only moment at which the windows behind it can be seen.
        // isLoaded() is asked first, so window() is not used on an unloaded form.
        m_dialogs->onCall = [this](const DialogCall &call) {
            m_opened.append({ call, frmRestart().isLoaded() && frmRestart().window()->isVisible(),
                frmForm2().isLoaded() });
        };
        frmRestart().show();
    }
    void cleanup() { stopProgram(); }

    void outcome_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("asks");
        QTest::addColumn<bool>("accepted");
        const QString e = expectedAnswer();
        QTest::newRow("right at the first ask") << QStringList { e } << 1 << true;
        QTest::newRow("right at the second ask")
            << QStringList { QStringLiteral("1991"), e } << 2 << true;
        // A cancel uses up an ask just as a wrong answer does: cancel, "0000", right answer makes
        // 3.
        QTest::newRow("right at the third ask, after a cancel")
            << QStringList { QString(), QStringLiteral("0000"), e } << 3 << true;
        QTest::newRow("three wrong years") << QStringList { QStringLiteral("1991"),
            QStringLiteral("1993"), QStringLiteral("abcd") }
                                           << 3 << false;
        QTest::newRow("three cancels")
            << QStringList { QString(), QString(), QString() } << 3 << false;
        // The text is compared untrimmed, so one blank or tab at either end makes it wrong.
        QTest::newRow("spaces around the answer")
            << QStringList { QLatin1Char(' ') + e, e + QLatin1Char(' '), QLatin1Char('\t') + e }
            << 3 << false;
        QTest::newRow("other lengths")
            << QStringList { e.left(3), e + QLatin1Char('0'), QLatin1Char('0') + e } << 3 << false;
        // Taking 1234 as an example, "1234.0", "+1234" and "1234e0" all have the value 1234, yet
        // each must be refused.
        QTest::newRow("not read as a number") << QStringList { e + QStringLiteral(".0"),
            QLatin1Char('+') + e, e + QStringLiteral("e0") }
                                              << 3 << false;
        // The same year in other digits: equal as numbers, not as text.
        QString fullWidth, arabicIndic;
        // Shifts each digit into another Unicode block: 7 becomes U+FF17 in full-width form and
        // U+0667 in Arabic-Indic form.
        for (QChar digit : e) {
            fullWidth += QChar(0xFF10 + digit.digitValue());
            arabicIndic += QChar(0x0660 + digit.digitValue());
        }
        // The last entry ends in a null character, which a compare that stops at the terminator
        // would not notice.
        QTest::newRow("other digits")
            << QStringList { fullWidth, arabicIndic, e + QChar(0) } << 3 << false;
        // The right answer waits in fourth place and must not be fetched, hence 3 asks and a
        // refusal.
        QTest::newRow("the answer after three wrong ones")
            << QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), e } << 3
            << false;
    }
    void outcome()
    {
        QFETCH(QStringList, answers);
        QFETCH(int, asks);
        QFETCH(bool, accepted);
        // What was typed into the name form plays no part.
        frmRestart().nameEdit()->setText(expectedAnswer());
        next(answers);

        // The fetched local hides the method of the same name, so this-> is needed to reach the
        // count.
        QCOMPARE(this->asks(), asks);
        for (int i = 0; i < asks; ++i) {
            const OpenedDialog &ask = m_opened[i];
            QCOMPARE(ask.call.kind, DialogCall::InputDialog);
            QCOMPARE(ask.call.prompt, answerPrompt);
            QCOMPARE(ask.call.title, answerTitle);
            QVERIFY(ask.nameFormShown);
        }
        const QList<OpenedDialog> messages = this->messages();
        if (accepted) {
            QVERIFY(messages.isEmpty());
            // The trailing space matters: without it this is the name form's own title.
            expectOnly(frmForm1(), QStringLiteral("Welcome "));
        } else {
            // One dialog after the three asks, shown over the name form before the hand-over.
            QCOMPARE(messages.size(), 1);
            QCOMPARE(m_opened.size(), 4);
            const OpenedDialog &dialog = messages.first();
            QCOMPARE(dialog.call.prompt, QStringLiteral("::Wrong Password::Keep trying"));
            QCOMPARE(dialog.call.style, platform::MessageBoxStyle::Critical);
            QVERIFY(!dialog.call.title.isEmpty());
            // The title must not give the answer away to someone who has just failed.
            QVERIFY2(!dialog.call.title.contains(expectedAnswer()), qPrintable(dialog.call.title));
            QVERIFY(dialog.nameFormShown);
            QVERIFY(!dialog.tryAgainLoaded);
            expectOnly(frmForm2(), QStringLiteral("Try again"));
        }
        QVERIFY(!frmRestart().isLoaded());
        // Picks the window that must have stayed unloaded. The cast gives both branches the common
        // base type, since the two forms are of different classes.
        QVERIFY(!(accepted ? static_cast<frame::Form &>(frmForm2()) : frmForm1()).isLoaded());
        QCOMPARE(Module1::strUserName, QString());
    }

    void restartGivesThreeNewAsks()
    {
        // One answer is enough for three asks: the second and third find the list empty and count
        // as cancels.
        next({ QStringLiteral("1") });
        expectOnly(frmForm2(), QStringLiteral("Try again"));
        const QString firstTitle = messages().first().call.title;

        QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        expectFreshNameForm();
        next({ QStringLiteral("2") });
        // Three asks from the first round and three from this one. Had the form kept its old
        // count, fewer would appear here.
        QCOMPARE(asks(), 6);
        QCOMPARE(messages().size(), 2);
        QCOMPARE(messages().last().call.title, firstTitle);
        expectOnly(frmForm2(), QStringLiteral("Try again"));

        QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        expectFreshNameForm();
        // Success at the last ask of the third round brings the asks to 9 and leaves the message
        // boxes at 2.
        next({ QString(), QString(), expectedAnswer() });
        QCOMPARE(asks(), 9);
        QCOMPARE(messages().size(), 2);
        expectOnly(frmForm1(), QStringLiteral("Welcome "));
        QVERIFY(!frmForm2().isLoaded());
    }
};

QTEST_MAIN(TstAnswerGate)
#include "tst_answer_gate.moc"
