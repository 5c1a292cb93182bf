// The try-again window: its design, the credit line its load handler sets, and the way back to a
// fresh name form.
#include "forms/name_form/name_form.h"
#include "forms/try_again/try_again_form.h"
#include "frame/program.h"
#include "platform/design.h"
#include "support/fake_dialogs.h"
#include "support/forms.h"
#include "support/program_fixture.h"
#include "time_config.h"

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>

using platform::twips;

namespace {

QString expectedCredit()
{
    return QString::fromUtf16(time_config::creditLead) + QStringLiteral("\r\n")
        + QString::fromUtf16(time_config::creditAuthor);
}

// The bands of pixel rows that hold any ink, as (first row, last row): one band per line of text
// the label shows.
QList<QPair<int, int>> inkBands(QLabel *label)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = label->palette().color(QPalette::Window).rgb();
    QList<QPair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = row[x] != background;
        if (ink && !inBand)
            bands.append({ y, y });
        if (ink)
            bands.last().second = y;
        inBand = ink;
    }
    return bands;
}

QString accessibleText(QWidget *widget, QAccessible::Text which)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(which) : QStringLiteral("<no accessible interface>");
}

} // namespace

class TstTryAgainForm
    : public QObject
    , protected test_support::ProgramFixture
{
    Q_OBJECT

    // The way the program gets here: the name form hands over to the try-again form.
    void arriveFromNameForm()
    {
        frmRestart().show();
        frame::Program::current().handOver(frmRestart(), frmForm2());
    }

private Q_SLOTS:
    void init()
    {
        startProgram();
        arriveFromNameForm();
        QVERIFY(QTest::qWaitForWindowExposed(frmForm2().window()));
    }
    void cleanup() { stopProgram(); }

    void windowDesign()
    {
        QWidget *window = frmForm2().window();
        QCOMPARE(window->windowTitle(), QStringLiteral("Try again"));
        QCOMPARE(window->windowHandle()->title(), QStringLiteral("Try again"));
        QCOMPARE(window->size(), QSize(twips(4680), twips(3195)));
        // Stacking order from back to front.
        const QList<QWidget *> controls = window->findChildren<QWidget *>();
        QCOMPARE(controls,
            (QList<QWidget *> {
                frmForm2().restartButton(), frmForm2().creditLabel(), frmForm2().messageLabel() }));
        QCOMPARE(frmForm2().restartButton()->text(), QStringLiteral("&Restart"));
        QVERIFY(!frmForm2().restartButton()->testAttribute(Qt::WA_SetFont));
        QCOMPARE(frmForm2().messageLabel()->text(), QStringLiteral("Wrong Password"));
    }

    void controlPlacesAndFonts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("twipsRect");
        QTest::addColumn<QString>("family");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::newRow("lblFinal") << QStringLiteral("lblFinal") << QRect(0, 0, 2175, 855)
                                  << QStringLiteral("Tekton") << 11.25 << true;
        QTest::newRow("Label1") << QStringLiteral("Label1") << QRect(720, 1320, 3375, 495)
                                << QStringLiteral("Arial") << 18.0 << false;
    }
    void controlPlacesAndFonts()
    {
        QFETCH(QString, control);
        QFETCH(QRect, twipsRect);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QLabel *label = control == QStringLiteral("lblFinal") ? frmForm2().creditLabel()
                                                              : frmForm2().messageLabel();
        QCOMPARE(label->geometry(),
            platform::twipsRect(
                twipsRect.left(), twipsRect.top(), twipsRect.width(), twipsRect.height()));
        QCOMPARE(label->font().family(), family);
        QCOMPARE(label->font().pointSizeF(), points);
        QCOMPARE(label->font().bold(), bold);
        QVERIFY(!label->font().italic());
        QVERIFY(!label->font().underline());
        QVERIFY(!label->font().strikeOut());
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void restartButtonPlaceAndFocus()
    {
        QPushButton *restart = frmForm2().restartButton();
        QCOMPARE(restart->geometry(), platform::twipsRect(3360, 2640, 1215, 495));
        QVERIFY(QTest::qWaitForWindowActive(frmForm2().window()));
        QCOMPARE(QApplication::focusWidget(), restart);
        // It is the only control that takes the focus: Tab stays on it.
        QTest::keyClick(restart, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), restart);
    }

    void accessibleTexts()
    {
        // A screen reader announces the button without the access key's ampersand and the labels
        // by their captions.
        QCOMPARE(accessibleText(frmForm2().restartButton(), QAccessible::Name),
            QStringLiteral("Restart"));
        QCOMPARE(accessibleText(frmForm2().messageLabel(), QAccessible::Name),
            QStringLiteral("Wrong Password"));
        QCOMPARE(accessibleText(frmForm2().creditLabel(), QAccessible::Name), expectedCredit());
        QCOMPARE(accessibleText(frmForm2().creditLabel(), QAccessible::Description),
            QStringLiteral("Result"));
    }

    void creditLineIsTwoLines()
    {
        QLabel *credit = frmForm2().creditLabel();
        QCOMPARE(credit->text(), expectedCredit());
        // CR LF must show as one line break: no glyph for the CR, no empty line between, before
        // or after, and neither line wrapped onto a third.
        const QList<QPair<int, int>> bands = inkBands(credit);
        QCOMPARE(bands.size(), 2);
        const int lineSpacing = credit->fontMetrics().lineSpacing();
        QVERIFY2(bands.first().first < lineSpacing, "the first line does not start at the top");
        QVERIFY2(bands.last().first < 2 * lineSpacing, "an empty line stands between the lines");
        // The label does not wrap, so a line wider than it would be cut off at the right.
        for (const QString &line : expectedCredit().split(QStringLiteral("\r\n")))
            QVERIFY2(
                credit->fontMetrics().horizontalAdvance(line) <= credit->contentsRect().width(),
                qPrintable(line));
    }

    void everyLoadSetsTheCreditAgain()
    {
        frmForm2().creditLabel()->setText(QStringLiteral("left over"));
        frmForm2().messageLabel()->setText(QStringLiteral("left over"));
        // Three more wrong answers in the same run bring the window back from its design.
        frame::Program::current().handOver(frmForm2(), frmRestart());
        frame::Program::current().handOver(frmRestart(), frmForm2());
        QCOMPARE(frmForm2().creditLabel()->text(), expectedCredit());
        QCOMPARE(frmForm2().messageLabel()->text(), QStringLiteral("Wrong Password"));
        QCOMPARE(m_program->loadedForms(), 1);
    }

    void restartGivesFreshNameForm_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("mouse") << QStringLiteral("mouse");
        QTest::newRow("Alt+R") << QStringLiteral("alt+r");
        QTest::newRow("space on the focused button") << QStringLiteral("space");
        QTest::newRow("Enter on the focused button") << QStringLiteral("enter");
        QTest::newRow("keypad Enter on the focused button") << QStringLiteral("keypad enter");
    }
    void restartGivesFreshNameForm()
    {
        QFETCH(QString, how);
        // Leave traces in the name form before it goes: typed text and a caption.
        frame::Program::current().handOver(frmForm2(), frmRestart());
        frmRestart().nameEdit()->setText(QStringLiteral("red fox"));
        QTest::mouseClick(frmRestart().countButton(), Qt::LeftButton);
        QVERIFY(!frmRestart().resultLabel()->text().isEmpty());
        frame::Program::current().handOver(frmRestart(), frmForm2());
        QVERIFY(QTest::qWaitForWindowActive(frmForm2().window()));

        QPointer<QWidget> tryAgain = frmForm2().window();
        if (how == QStringLiteral("mouse"))
            QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        else if (how == QStringLiteral("alt+r"))
            QTest::keyClick(tryAgain, Qt::Key_R, Qt::AltModifier);
        else if (how == QStringLiteral("enter"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (how == QStringLiteral("keypad enter"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);

        // An access key presses the button the way a click with a short delay does.
        QTRY_VERIFY(!frmForm2().isLoaded());
        QVERIFY(m_ends.isEmpty());
        QVERIFY(!tryAgain || !tryAgain->isVisible());
        QVERIFY(frmRestart().isLoaded());
        QVERIFY(frmRestart().window()->isVisible());
        QCOMPARE(m_program->loadedForms(), 1);
        QCOMPARE(frmRestart().nameEdit()->text(), test_support::namePrefilled);
        QCOMPARE(frmRestart().resultLabel()->text(), QString());
        QVERIFY(m_dialogs->calls.isEmpty());
    }

    void nameFormShowsBeforeTryAgainGoes()
    {
        // Watch the moment the name form's window appears.
        bool tryAgainStillShown = false;
        bool nameFormShown = false;
        struct Watcher : QObject
        {
            std::function<void()> onShow;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::Show && watched->isWidgetType()
                    && static_cast<QWidget *>(watched)->isWindow())
                    onShow();
                return false;
            }
        } watcher;
        watcher.onShow = [&] {
            if (frmRestart().isLoaded() && frmRestart().window()->isVisible() && !nameFormShown) {
                nameFormShown = true;
                tryAgainStillShown = frmForm2().isLoaded() && frmForm2().window()->isVisible();
            }
        };
        qApp->installEventFilter(&watcher);
        QTest::mouseClick(frmForm2().restartButton(), Qt::LeftButton);
        qApp->removeEventFilter(&watcher);
        QVERIFY(nameFormShown);
        QVERIFY(tryAgainStillShown);
    }
};

QTEST_MAIN(TstTryAgainForm)
#include "tst_try_again_form.moc"
