// The road through the real forms on Windows' own platform plugin: the name form, the answer gate
// with Qt's real input box, and a conversion, as a user of time.exe takes it. The offscreen tests
// check the forms one by one; this one checks that they also work with native windows and dialogs.
#include "forms/hour_conversion/hour_conversion_form.h"
#include "forms/name_form/name_form.h"
#include "frame/frame.h"
#include "platform/look.h"
#include "support/forms.h"
#include "support/modal_boxes.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

using test_support::expectedAnswer;

// What an input box showed when it opened.
struct Seen
{
    QString title, label, startText;
};

} // namespace

class TstWindowsRoad : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
        QApplication::setFont(platform::formFont());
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

        frame::Frame frame;
        QList<int> ends;
        frame.setEndAction([&ends](int code) { ends.append(code); });
        frame.invoke([] { frmRestart().show(); });
        QWidget *nameWindow = frmRestart().window();
        QVERIFY(QTest::qWaitForWindowExposed(nameWindow));
        QCOMPARE(nameWindow->windowHandle()->title(), QStringLiteral("Welcome"));

        // Each input box as it opens: typed into and Enter pressed.
        QList<Seen> seen;
        QStringList left = answers;
        const test_support::ModalBoxWatcher answerer(
            [&seen, &left](QWidget *box) {
                auto *input = qobject_cast<QInputDialog *>(box);
                QLineEdit *edit = input ? input->findChild<QLineEdit *>() : nullptr;
                if (!edit || left.isEmpty())
                    return false;
                seen.append({ input->windowTitle(), input->labelText(), edit->text() });
                QTest::keyClicks(edit, left.takeFirst());
                QTest::keyClick(edit, Qt::Key_Return);
                return true;
            },
            20);
        // The click returns once the gate has decided and handed over.
        QTest::mouseClick(frmRestart().nextButton(), Qt::LeftButton);
        QCOMPARE(seen.size(), answers.size());
        for (const Seen &box : std::as_const(seen)) {
            QCOMPARE(box.title, test_support::answerTitle);
            QCOMPARE(box.label, test_support::answerPrompt);
            QCOMPARE(box.startText, QString());
        }

        QVERIFY(ends.isEmpty());
        QCOMPARE(frame.loadedForms(), 1);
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

QTEST_MAIN(TstWindowsRoad)
#include "tst_windows_road.moc"
