// The scenario through the real forms on Windows' own platform plugin: the name form, the answer
// gate with Qt's real input dialog, and a conversion, as a user of time.exe takes it. The offscreen
// tests check the forms one by one; this one checks them with native windows and dialogs.
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "frame/program.h"
#include "platform/design.h"
#include "support/forms.h"
#include "support/modal_dialogs.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <windows.h>

namespace {

using test_support::expectedAnswer;

// What an input dialog showed when it opened.
struct Seen
{
    QString title, label, startText;
};

void send(INPUT input)
{
    SendInput(1, &input, sizeof input);
}

// A left click of the mouse at a point of the screen, as the user makes it.
void clickAt(POINT at)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG(at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1));
    input.mi.dy = LONG(at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    send(input);
    input.mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    send(input);
    input.mi.dwFlags = MOUSEEVENTF_LEFTUP;
    send(input);
}

// Digits and Enter from the keyboard: they go wherever Windows sends the user's keys.
void typeAtKeyboard(const QString &digits)
{
    QList<WORD> keys;
    for (QChar c : digits)
        keys.append(WORD(c.unicode())); // the virtual key of a digit is its character
    keys.append(VK_RETURN);
    for (WORD key : keys) {
        INPUT input {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        send(input);
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        send(input);
    }
}

// A point of window that other does not cover, in the top or bottom strip of its client area.
bool uncoveredPoint(HWND window, HWND other, POINT *at)
{
    RECT client, covered;
    GetClientRect(window, &client);
    GetWindowRect(other, &covered);
    for (LONG y = client.top + 2; y < client.bottom; y += 4) {
        POINT p { (client.left + client.right) / 2, y };
        ClientToScreen(window, &p);
        if (!PtInRect(&covered, p)) {
            *at = p;
            return true;
        }
    }
    return false;
}

} // namespace

class TstWindowsScenario : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
        QApplication::setFont(platform::formFont());
    }

    // The answer dialog is owned by the name form, which Windows keeps it above (Wine tells the
    // window manager so; dialog_stacking.py checks the stacking there), and after a click on the
    // form the user's keys still go into the dialog.
    void answerDialogStaysAboveItsForm()
    {
        frame::Program program;
        program.setEndAction([](int) {});
        program.invoke([] { frmRestart().show(); });
        QWidget *nameWindow = frmRestart().window();
        QVERIFY(QTest::qWaitForWindowExposed(nameWindow));

        struct
        {
            bool opened = false, owned = false, clicked = false;
        } seen;
        test_support::whenNextModalDialogOpens([&](QWidget *shown) {
            QPointer<QInputDialog> dialog = qobject_cast<QInputDialog *>(shown);
            if (!dialog)
                return;
            seen.opened = true;
            QTest::qWait(200);
            const auto dialogWindow = HWND(dialog->winId());
            const auto form = HWND(nameWindow->winId());
            seen.owned = GetWindow(dialogWindow, GW_OWNER) == form;
            POINT at;
            seen.clicked = uncoveredPoint(form, dialogWindow, &at);
            if (seen.clicked) {
                clickAt(at);
                QTest::qWait(500);
            }
            typeAtKeyboard(expectedAnswer());
            // Keys lost elsewhere would leave the dialog open for good: give up on it in time.
            QTimer::singleShot(10000, dialog, [dialog] {
                if (dialog)
                    dialog->reject();
            });
        });
        // The gate has decided and handed over once its last dialog is answered.
        QTest::mouseClick(frmRestart().nextButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!program.dialogOpen(), 20000);

        QVERIFY(seen.opened);
        QVERIFY2(seen.owned, "the answer dialog is not owned by the name form");
        QVERIFY2(seen.clicked, "the answer dialog covers the whole name form");
        // The typed answer went into the dialog and opened the hour conversion window.
        QCOMPARE(program.loadedForms(), 1);
        QVERIFY(QTest::qWaitForWindowExposed(frmForm1().window()));
        QCOMPARE(frmForm1().window()->windowHandle()->title(), QStringLiteral("Welcome "));
    }

    void gateThenConversion_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("right at once, 5 Canada to India")
            << QStringList { expectedAnswer() } << QStringLiteral("5")
            << QStringLiteral("Canada to India")
            << QStringLiteral(
                   "If it is 5 'O clock in Canada then it will be 15.3 'O clock in India");
        QTest::newRow("right at the third ask, 7.5 through AddHours")
            << QStringList { QStringLiteral("1991"), QStringLiteral("abcd"), expectedAnswer() }
            << QStringLiteral("7.5") << QStringLiteral("Canadian -> Pakistani")
            << QStringLiteral("If it is 7.5 in Canada then it will be 17.5 in Pakistan");
    }
    void gateThenConversion()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, typed);
        QFETCH(QString, button);
        QFETCH(QString, sentence);

        frame::Program program;
        QList<int> ends;
        program.setEndAction([&ends](int code) { ends.append(code); });
        program.invoke([] { frmRestart().show(); });
        QWidget *nameWindow = frmRestart().window();
        QVERIFY(QTest::qWaitForWindowExposed(nameWindow));
        QCOMPARE(nameWindow->windowHandle()->title(), QStringLiteral("Welcome"));

        // Each input dialog as it opens: typed into and Enter pressed.
        QList<Seen> seen;
        QStringList left = answers;
        const test_support::ModalDialogWatcher answerer(
            [&seen, &left](QWidget *dialog) {
                auto *input = qobject_cast<QInputDialog *>(dialog);
                QLineEdit *edit = input ? input->findChild<QLineEdit *>() : nullptr;
                if (!edit || left.isEmpty())
                    return false;
                seen.append({ input->windowTitle(), input->labelText(), edit->text() });
                QTest::keyClicks(edit, left.takeFirst());
                QTest::keyClick(edit, Qt::Key_Return);
                return true;
            },
            20);
        // The gate has decided and handed over once its last dialog is answered.
        QTest::mouseClick(frmRestart().nextButton(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!program.dialogOpen(), 20000);
        QCOMPARE(seen.size(), answers.size());
        for (const Seen &dialog : std::as_const(seen)) {
            QCOMPARE(dialog.title, test_support::answerTitle);
            QCOMPARE(dialog.label, test_support::answerPrompt);
            QCOMPARE(dialog.startText, QString());
        }

        QVERIFY(ends.isEmpty());
        QCOMPARE(program.loadedForms(), 1);
        QWidget *conversion = frmForm1().window();
        QVERIFY(QTest::qWaitForWindowExposed(conversion));
        QCOMPARE(conversion->windowHandle()->title(), QStringLiteral("Welcome "));

        test_support::typeIntoHourBox(frmForm1().hourEdit(), typed);
        QPushButton *b = frmForm1().conversionButton(button);
        QVERIFY2(b, qPrintable(button));
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(frmForm1().resultLabel()->text(), sentence);

        // The label as Windows shows it, for scripts/test-windows to find the same sentence on
        // time.exe's screen, where no text can be read from outside.
        const QString shots = qEnvironmentVariable("TIME_RESULT_SHOTS");
        if (!shots.isEmpty()) {
            QLabel *label = frmForm1().resultLabel();
            QTRY_VERIFY(!label->visibleRegion().isEmpty());
            QTest::qWait(200);
            // The label reaches a pixel past the window's right edge.
            const QRect shown = QRect(label->mapTo(conversion, QPoint(0, 0)), label->size())
                                    .intersected(conversion->rect());
            const QImage shot = conversion->screen()
                                    ->grabWindow(conversion->winId(), shown.x(), shown.y(),
                                        shown.width(), shown.height())
                                    .toImage();
            QVERIFY(shot.save(
                shots + u'/' + QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".ppm"),
                "PPM"));
        }
    }
};

QTEST_MAIN(TstWindowsScenario)
#include "tst_windows_scenario.moc"
