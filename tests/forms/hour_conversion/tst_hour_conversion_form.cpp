// The hour conversion window, driven through its real controls.
#include "core/conversions.h"
#include "forms/hour_conversion/hour_conversion_form.h"
#include "frame/program.h"
#include "platform/design.h"
#include "support/fake_dialogs.h"
#include "support/forms.h"
#include "support/program_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>

using test_support::DialogCall;

// The tests put text into the hour box, press a button by mouse or key, and then compare the
// result label, the calls recorded in m_dialogs and the program ends recorded in m_ends. The
// fixture starts and stops a program around each data row, so a row begins with a newly shown
// window and can't lean on what an earlier row typed.
class TstHourConversionForm
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

    void type(const QString &text) { test_support::typeIntoHourBox(frmForm1().hourEdit(), text); }
    // Finds the button by its caption, so the caption must match exactly. An unknown one is
    // reported by name here, before the click would use a null pointer.
    void click(const QString &button)
    {
        QPushButton *b = frmForm1().conversionButton(button);
        QVERIFY2(b, qPrintable(button));
        QTest::mouseClick(b, Qt::LeftButton);
    }

private Q_SLOTS:
    // Qt Test runs this before each data row and cleanup after it, even when the row failed. The
    // program has to be started before the form is shown.
    void init()
    {
        startProgram();
        QVERIFY(showForm(frmForm1()));
    }
    void cleanup() { stopProgram(); }

    void startState()
    {
        QWidget *window = frmForm1().window();
        // The load handler replaced the design-time caption; the name is empty.
        QCOMPARE(window->windowTitle(), QStringLiteral("Welcome "));
        // The title of the native window is checked as well as the widget's property, since the
        // native one is what the window system is given.
        QCOMPARE(window->windowHandle()->title(), QStringLiteral("Welcome "));
        QCOMPARE(frmForm1().hourEdit()->toPlainText(), QString());
        QCOMPARE(
            frmForm1().resultLabel()->text(), QStringLiteral("Please Only type in Whole Numbers."));
        QCOMPARE(frmForm1().titleLabel()->text(), QStringLiteral("Zonavel"));
        QCOMPARE(QApplication::focusWidget(), frmForm1().hourEdit());
        QCOMPARE(window->size(), QSize(312, 497));
        QCOMPARE(frmForm1().resultLabel()->geometry(), QRect(16, 448, 297, 33));
        // The outline must let mouse events through to whatever lies beneath it, or it would
        // swallow clicks meant for the controls.
        QVERIFY(frmForm1().outline()->testAttribute(Qt::WA_TransparentForMouseEvents));
        // The hour box in the design's colours and font: orange on light blue.
        const QPlainTextEdit *box = frmForm1().hourEdit();
        QCOMPARE(box->palette().color(QPalette::Base), QColor(0x80, 0x80, 0xFF));
        QCOMPARE(box->palette().color(QPalette::Text), QColor(0xFF, 0xC0, 0x80));
        QCOMPARE(box->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(box->font().pointSizeF(), 9.75);
        // Goes through the conversion table itself, so a row added there without a button of the
        // same caption fails here.
        for (const auto &row : core::conversionTable()) {
            QPushButton *b = frmForm1().conversionButton(row.caption.toString());
            QVERIFY(b);
            QCOMPARE(b->text(), row.caption.toString());
        }
    }

    void typedHourConverts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("caption");
        // The sentences are tst_conversions', each button's wiring to its own row tst_bad_input's;
        // here the box as typed, Enter and all, reaches the conversion.
        QTest::newRow("two lines read the first")
            << QStringLiteral("5\n7") << QStringLiteral("Canada to UK")
            << QStringLiteral("If it is 5 in Canada then it will be 10 in London");
    }
    // For "5\n7" the conversion takes the 5 of the first line and adds 5 hours, giving 10; the 7
    // stays in the box unread.
    void typedHourConverts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, caption);
        type(typed);
        // Enter starts a new line in the box and presses no button.
        QCOMPARE(frmForm1().hourEdit()->toPlainText(), typed);
        click(button);
        QCOMPARE(frmForm1().resultLabel()->text(), caption);
        // A second press must give the same sentence: the conversion starts from the box again and
        // not from the previous result.
        click(button);
        QCOMPARE(frmForm1().resultLabel()->text(), caption);
        QVERIFY(m_dialogs->calls.isEmpty());
    }

    void overflowIsReportedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        // Which texts raise which error is tst_conversions'; every overflowing text through every
        // button tst_bad_input's.
        QTest::newRow("beyond single") << QStringLiteral("1e39") << QStringLiteral("KSA to India");
    }
    // A good conversion comes first so that the label holds a real sentence. Only then can the
    // test tell a label left alone by the error from one that was never filled.
    void overflowIsReportedAndChangesNothing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, button);
        type(QStringLiteral("5"));
        click(QStringLiteral("Canada to India"));
        const QString before = frmForm1().resultLabel()->text();
        frmForm1().hourEdit()->setPlainText(typed);
        click(button);
        // The list has exactly one entry, so the error must be reported once and no other dialog
        // may appear.
        QCOMPARE(m_dialogs->shown(),
            QStringList { test_support::errorReport(QStringLiteral("Overflow")) });
        QCOMPARE(frmForm1().resultLabel()->text(), before);
        QCOMPARE(frmForm1().hourEdit()->toPlainText(), typed);
        QVERIFY(!m_program->hasEnded());
        QVERIFY(frmForm1().window()->isVisible());
        // The window still works after the report.
        frmForm1().hourEdit()->setPlainText(QStringLiteral("23"));
        click(QStringLiteral("Canada to UK"));
        // 23 + 5 gives 28: the sum is not wrapped round at 24.
        QCOMPARE(frmForm1().resultLabel()->text(),
            QStringLiteral("If it is 23 in Canada then it will be 28 in London"));
    }

    void exitAnsweredNoChangesNothing()
    {
        type(QStringLiteral("5"));
        click(QStringLiteral("KSA to UK"));
        const QString shown = frmForm1().resultLabel()->text();
        // The answer must be in place before the click, because the question is asked and answered
        // while the click is being handled.
        m_dialogs->buttons = { platform::MessageBoxResult::No };
        QTest::mouseClick(frmForm1().exitButton(), Qt::LeftButton);
        QCOMPARE(m_dialogs->calls.size(), 1);
        const DialogCall &ask = m_dialogs->calls[0];
        QCOMPARE(ask.prompt, QStringLiteral("Are you sure, you want to Exit"));
        QCOMPARE(ask.style, platform::MessageBoxStyle::YesNo);
        QCOMPARE(ask.title, QStringLiteral("::Exit"));
        // After No, no end may be recorded and the form must still be loaded, with both its result
        // and the typed hour intact.
        QVERIFY(m_ends.isEmpty());
        QVERIFY(frmForm1().isLoaded());
        QCOMPARE(frmForm1().resultLabel()->text(), shown);
        QCOMPARE(frmForm1().hourEdit()->toPlainText(), QStringLiteral("5"));
    }

    void exitAnsweredYesEnds()
    {
        m_dialogs->buttons = { platform::MessageBoxResult::Yes };
        // The QPointer turns null if the window is deleted during the exit, so the last check of
        // this test can look at it without touching a dead object. A window that is destroyed and
        // one that is only hidden both pass.
        QPointer<QWidget> window = frmForm1().window();
        QTest::mouseClick(frmForm1().exitButton(), Qt::LeftButton);
        QCOMPARE(m_ends, QList<int> { 0 });
        QVERIFY(m_program->hasEnded());
        QVERIFY(!window || !window->isVisible());
    }

    // An empty button text stands for the Exit button, which is not looked up by a conversion
    // caption.
    void enterPressesTheFocusedButton_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("key");
        QTest::newRow("Enter on a conversion")
            << QStringLiteral("Canada to India") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter on a conversion")
            << QStringLiteral("UK to KSA") << int(Qt::Key_Enter);
        QTest::newRow("Enter on Exit") << QString() << int(Qt::Key_Return);
        QTest::newRow("keypad Enter on Exit") << QString() << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(QString, button);
        QFETCH(int, key);
        type(QStringLiteral("5"));
        QPushButton *pressed
            = button.isEmpty() ? frmForm1().exitButton() : frmForm1().conversionButton(button);
        pressed->setFocus();
        // Exit rows need the No so that the program goes on and the box can still be read at the
        // end. Conversion rows must leave the answer unused, which the empty call list confirms.
        m_dialogs->buttons = { platform::MessageBoxResult::No };
        // Qt marks the Enter key of the numeric keypad with KeypadModifier, so the simulated key
        // carries it too.
        QTest::keyClick(
            pressed, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        if (button.isEmpty()) {
            QCOMPARE(m_dialogs->calls.size(), 1);
            QCOMPARE(m_dialogs->calls[0].title, QStringLiteral("::Exit"));
        } else {
            QVERIFY(m_dialogs->calls.isEmpty());
            // The expected sentence is computed from the table row with the same caption. The
            // search result is used without a check against end(), so each button named in the
            // data must be a caption in the table.
            QCOMPARE(frmForm1().resultLabel()->text(),
                core::conversionSentence(
                    *std::find_if(core::conversionTable().begin(), core::conversionTable().end(),
                        [&](const auto &row) { return row.caption == button; }),
                    u"5"));
        }
        QCOMPARE(frmForm1().hourEdit()->toPlainText(), QStringLiteral("5"));
    }

    void enterInTheHourBoxStartsANewLine()
    {
        type(QStringLiteral("5"));
        QTest::keyClick(frmForm1().hourEdit(), Qt::Key_Return);
        QTest::keyClick(frmForm1().hourEdit(), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(frmForm1().hourEdit(), QStringLiteral("6"));
        // Return and keypad Enter each add one line break, which leaves an empty line between 5
        // and 6. The label keeping its starting text shows that neither key ran a conversion.
        QCOMPARE(frmForm1().hourEdit()->toPlainText(), QStringLiteral("5\n\n6"));
        QCOMPARE(
            frmForm1().resultLabel()->text(), QStringLiteral("Please Only type in Whole Numbers."));
        QVERIFY(m_dialogs->calls.isEmpty());
    }

    void resultCanBeSelectedAndCopied()
    {
        type(QStringLiteral("5"));
        click(QStringLiteral("Canada to India"));
        frmForm1().hourEdit()->setFocus();
        QLabel *label = frmForm1().resultLabel();
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
        // With no focus policy, selecting text in the label with the mouse leaves the focus in the
        // hour box, which is why Ctrl+C arrives there.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
        // All of it selected, as the context menu's Select All does, then Ctrl+C from the hour
        // box, which has the focus and no selection of its own.
        label->setSelection(0, int(label->text().size()));
        QTest::keyClick(frmForm1().hourEdit(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
            QStringLiteral("If it is 5 'O clock in Canada then it will be 15.3 'O clock in India"));
        QCOMPARE(QApplication::focusWidget(), frmForm1().hourEdit());
    }

    // Walks the focus from the hour box through 20 Tab presses and compares the object names in
    // order, so a control added, removed or renamed in the chain needs a change here.
    void tabOrder()
    {
        const QStringList expected { QStringLiteral("cmdCanadatopak"),
            QStringLiteral("cmdPaktocanada"), QStringLiteral("Command1"),
            QStringLiteral("Command4"), QStringLiteral("cmdCanadatoIndia"),
            QStringLiteral("Command2"), QStringLiteral("Command5"), QStringLiteral("Command3"),
            QStringLiteral("Command7"), QStringLiteral("Command6"), QStringLiteral("Command11"),
            QStringLiteral("Command10"), QStringLiteral("Command9"), QStringLiteral("Command8"),
            QStringLiteral("Command12"), QStringLiteral("Command13"), QStringLiteral("Command16"),
            QStringLiteral("Command14"), QStringLiteral("Command15"), QStringLiteral("txtFinal") };
        QCOMPARE(QApplication::focusWidget(), frmForm1().hourEdit());
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            // The key goes to whichever widget has the focus now, so each step starts where the
            // last one ended. A QPlainTextEdit takes Tab as text by default, so the first step
            // also shows that the hour box gives the focus away.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, expected);
    }
};

// Unlike a plain string test, this one needs the QApplication that QTEST_MAIN creates, since
// widgets, focus and the clipboard depend on it.
QTEST_MAIN(TstHourConversionForm)
#include "tst_hour_conversion_form.moc"
