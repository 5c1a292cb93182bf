// The answer gate behind "Next::>>": up to three asks, an exact compare with the build's expected
// answer, and the hand-over to the conversion window or, after one message box, to the try-again
// window.
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/frame.h"
#include "frame/module1.h"
#include "platform/dialogs.h"
#include "time_config.h"

#include <QTest>

#include <memory>

namespace {

const QString prompt = QStringLiteral("In what year did Pakistan win Cricket World Cup");
const QString askTitle = QStringLiteral(" Please Enter the Correct answer");
const QString prefilled = QStringLiteral("Please enter your Name in here. ");

QString expected()
{
    return QString::fromUtf16(time_config::expectedAnswer);
}

// Answers the input boxes from a script (the empty text, as Cancel gives, once it runs out) and
// notes, for every box, what it showed and which forms were loaded while it was open.
class GateDialogs final : public platform::Dialogs
{
public:
    struct Call
    {
        bool input;
        QString prompt;
        int style;
        QString title;
        bool nameFormShown, conversionLoaded, tryAgainLoaded;
    };

    GateDialogs() { platform::setDialogs(this); }
    ~GateDialogs() override { platform::setDialogs(nullptr); }
    GateDialogs(const GateDialogs &) = delete;
    GateDialogs &operator=(const GateDialogs &) = delete;

    QStringList answers;
    QList<Call> calls;

    int asks() const
    {
        return int(
            std::count_if(calls.begin(), calls.end(), [](const Call &c) { return c.input; }));
    }
    QList<Call> messages() const
    {
        QList<Call> found;
        for (const Call &c : calls)
            if (!c.input)
                found.append(c);
        return found;
    }

    int messageBox(const QString &text, int style, const QString &title) override
    {
        note(false, text, style, title);
        return platform::Ok;
    }
    QString inputBox(const QString &text, const QString &title) override
    {
        note(true, text, 0, title);
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }

private:
    void note(bool input, const QString &text, int style, const QString &title)
    {
        calls.append({ input, text, style, title,
            frmRestart().isLoaded() && frmRestart().window()->isVisible(), frmForm1().isLoaded(),
            frmForm2().isLoaded() });
    }
};

} // namespace

class TstAnswerGate : public QObject
{
    Q_OBJECT

    std::unique_ptr<GateDialogs> m_dialogs;
    std::unique_ptr<frame::Frame> m_frame;
    QList<int> m_ends;

    void next(const QStringList &answers)
    {
        m_dialogs->answers = answers;
        QTest::mouseClick(frmRestart().nextButton(), Qt::LeftButton);
    }

    // After a hand-over: the target is the only loaded form, shown, and the program goes on.
    void expectOnly(frame::Form &target, const QString &title)
    {
        QVERIFY(m_ends.isEmpty());
        QCOMPARE(m_frame->loadedForms(), 1);
        QVERIFY(target.isLoaded());
        QVERIFY(target.window()->isVisible());
        QCOMPARE(target.window()->windowTitle(), title);
    }

    void expectFreshNameForm()
    {
        expectOnly(frmRestart(), QStringLiteral("Welcome"));
        QCOMPARE(frmRestart().nameEdit()->text(), prefilled);
        QCOMPARE(frmRestart().resultLabel()->text(), QString());
    }

private slots:
    void init()
    {
        m_dialogs = std::make_unique<GateDialogs>();
        m_frame = std::make_unique<frame::Frame>();
        m_ends.clear();
        m_frame->setEndAction([this](int code) { m_ends.append(code); });
        frmRestart().show();
    }
    void cleanup()
    {
        m_frame.reset();
        m_dialogs.reset();
    }

    void outcome_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("asks");
        QTest::addColumn<bool>("accepted");
        const QString e = expected();
        QTest::newRow("right at the first ask") << QStringList { e } << 1 << true;
        QTest::newRow("right at the second ask")
            << QStringList { QStringLiteral("1991"), e } << 2 << true;
        QTest::newRow("right at the third ask, after a cancel")
            << QStringList { QString(), QStringLiteral("0000"), e } << 3 << true;
        QTest::newRow("three wrong years") << QStringList { QStringLiteral("1991"),
            QStringLiteral("1993"), QStringLiteral("abcd") }
                                           << 3 << false;
        QTest::newRow("three cancels")
            << QStringList { QString(), QString(), QString() } << 3 << false;
        QTest::newRow("blanks around the answer")
            << QStringList { QLatin1Char(' ') + e, e + QLatin1Char(' '), QLatin1Char('\t') + e }
            << 3 << false;
        QTest::newRow("other lengths")
            << QStringList { e.left(3), e + QLatin1Char('0'), QLatin1Char('0') + e } << 3 << false;
        QTest::newRow("not read as a number") << QStringList { e + QStringLiteral(".0"),
            QLatin1Char('+') + e, e + QStringLiteral("e0") }
                                              << 3 << false;
        // The same year in other digits: equal as numbers, not as text.
        QString fullWidth, arabicIndic;
        for (QChar digit : e) {
            fullWidth += QChar(0xFF10 + digit.digitValue());
            arabicIndic += QChar(0x0660 + digit.digitValue());
        }
        QTest::newRow("other digits")
            << QStringList { fullWidth, arabicIndic, e + QChar(0) } << 3 << false;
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
        frmRestart().nameEdit()->setText(expected());
        next(answers);

        QCOMPARE(m_dialogs->asks(), asks);
        for (int i = 0; i < asks; ++i) {
            const GateDialogs::Call &ask = m_dialogs->calls[i];
            QVERIFY(ask.input);
            QCOMPARE(ask.prompt, prompt);
            QCOMPARE(ask.title, askTitle);
            QVERIFY(ask.nameFormShown);
        }
        const QList<GateDialogs::Call> messages = m_dialogs->messages();
        if (accepted) {
            QVERIFY(messages.isEmpty());
            expectOnly(frmForm1(), QStringLiteral("Welcome "));
        } else {
            // One box after the three asks, shown over the name form before the hand-over.
            QCOMPARE(messages.size(), 1);
            QCOMPARE(m_dialogs->calls.size(), 4);
            const GateDialogs::Call &box = messages.first();
            QCOMPARE(box.prompt, QStringLiteral("::Wrong Password::Keep trying"));
            QCOMPARE(box.style, int(platform::Critical));
            QVERIFY(!box.title.isEmpty());
            QVERIFY2(!box.title.contains(expected()), qPrintable(box.title));
            QVERIFY(box.nameFormShown);
            QVERIFY(!box.tryAgainLoaded);
            expectOnly(frmForm2(), QStringLiteral("Try again"));
        }
        QVERIFY(!frmRestart().isLoaded());
        QVERIFY(!(accepted ? static_cast<frame::Form &>(frmForm2()) : frmForm1()).isLoaded());
        QCOMPARE(Module1::strUserName, QString());
    }

    void restartGivesThreeNewAsks()
    {
        next({ QStringLiteral("1") });
        expectOnly(frmForm2(), QStringLiteral("Try again"));
        const QString firstTitle = m_dialogs->messages().first().title;

        QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        expectFreshNameForm();
        next({ QStringLiteral("2") });
        QCOMPARE(m_dialogs->asks(), 6);
        QCOMPARE(m_dialogs->messages().size(), 2);
        QCOMPARE(m_dialogs->messages().last().title, firstTitle);
        expectOnly(frmForm2(), QStringLiteral("Try again"));

        QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        expectFreshNameForm();
        next({ QString(), QString(), expected() });
        QCOMPARE(m_dialogs->asks(), 9);
        QCOMPARE(m_dialogs->messages().size(), 2);
        expectOnly(frmForm1(), QStringLiteral("Welcome "));
        QVERIFY(!frmForm2().isLoaded());
    }

    void titleBarCloseEnds_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("restart");
        QTest::newRow("name form") << QStringList() << false;
        QTest::newRow("conversion window") << QStringList { expected() } << false;
        QTest::newRow("try-again window") << QStringList { QStringLiteral("1") } << false;
        QTest::newRow("name form after restart") << QStringList { QStringLiteral("1") } << true;
    }
    void titleBarCloseEnds()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, restart);
        if (!answers.isEmpty())
            next(answers);
        if (restart)
            QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        QCOMPARE(m_frame->loadedForms(), 1);
        const int boxes = int(m_dialogs->calls.size());

        QWidget *window = nullptr;
        for (frame::Form *form :
            std::initializer_list<frame::Form *> { &frmRestart(), &frmForm1(), &frmForm2() })
            if (form->isLoaded())
                window = form->window();
        QVERIFY(window->close());
        QCOMPARE(m_ends, QList<int> { 0 });
        QCOMPARE(m_frame->loadedForms(), 0);
        // No question before the end.
        QCOMPARE(m_dialogs->calls.size(), boxes);
    }
};

QTEST_MAIN(TstAnswerGate)
#include "tst_answer_gate.moc"
