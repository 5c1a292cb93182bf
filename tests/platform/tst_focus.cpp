// The colours focus indicators are drawn in, and the text box's own caret.
#include "platform/controls.h"
#include "platform/focus.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QTest>

using namespace platform;

// Checks the contrast arithmetic that picks focus colours, the caret a real text box paints, and
// the style laid over the application's own. The two colour tests are tables: a data slot fills
// the rows and its partner passes each one to the platform function of the same name. The caret
// test instead reads pixels from a grabbed image while focus moves between two fields. Slots run
// in the order declared, and the style test has to stay last because it changes the application
// for good.
class TstFocus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contrastRatio_data();
    void contrastRatio();
    void standingOut_data();
    void standingOut();
    void textBoxCaretBlinksWhileFocused();
    void focusStyleGoesOverTheStyleQtStarted();
};

void TstFocus::contrastRatio_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");
    // White has luminance 1 and black 0, so the ratio is (1 + 0.05) / (0 + 0.05) = 21, the highest
    // there is.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("one colour") << QColor(0x404040) << QColor(0x404040) << 1.0;
    QTest::newRow("grey on white, just under 4.5") << QColor(0x777777) << QColor(Qt::white) << 4.48;
    // 0x7f7f00 is 0x8080ff with its bits inverted, which for a mid-tone gives nearly the same
    // brightness.
    QTest::newRow("Qt's caret on the hour box") << QColor(0x7f7f00) << QColor(0x8080ff) << 1.31;
}

void TstFocus::contrastRatio()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The qualifier is needed because the slot of the same name hides the function. The tolerance
    // is half of the last digit given in the rows.
    QVERIFY2(qAbs(platform::contrastRatio(a, b) - ratio) < 0.005,
        qPrintable(QString::number(platform::contrastRatio(a, b))));
}

void TstFocus::standingOut_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("against");
    QTest::addColumn<QColor>("against2");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("the text colour where it stands out")
        << QColor(0xeeeeec) << QColor(0x353535) << QColor(0x414141) << QColor(0xeeeeec);
    QTest::newRow("its opposite where that stands out more")
        << QColor(Qt::black) << QColor(0x404040) << QColor(0x404040) << QColor(Qt::white);
    // Against 0x8080ff orange reaches about 2.0 and navy, its inverse, about 3.2, while black
    // reaches about 6.4.
    QTest::newRow("black where neither reaches 4.5:1 (orange and navy on the hour box)")
        << QColor(0xffc080) << QColor(0x8080ff) << QColor(0x8080ff) << QColor(Qt::black);
    // Black gets about 2.0 and 6.4 against the two, white about 10.4 and 3.3. The lower figure
    // counts, so white wins.
    QTest::newRow("against the weaker of two (the hour box inside the hour window)")
        << QColor(0xffc080) << QColor(0x404040) << QColor(0x8080ff) << QColor(Qt::white);
}

void TstFocus::standingOut()
{
    QFETCH(QColor, text);
    QFETCH(QColor, against);
    QFETCH(QColor, against2);
    QFETCH(QColor, expected);
    QCOMPARE(platform::standingOut(text, { against, against2 }), expected);
}

void TstFocus::textBoxCaretBlinksWhileFocused()
{
    // A full blink takes 100 ms, which keeps the waits short. It is set before the box gets focus
    // and starts blinking.
    QApplication::setCursorFlashTime(100);
    QWidget window;
    window.resize(200, 60);
    QLineEdit *other = new QLineEdit(&window);
    other->setGeometry(0, 40, 100, 20);
    auto *box = new TextBox(&window);
    box->setGeometry(0, 0, 100, 33);
    QPalette colours = box->palette();
    // The same pair as the orange and navy row above, so the expected caret is black, a colour
    // neither the text nor the background has.
    colours.setColor(QPalette::Base, QColor(0x8080ff));
    colours.setColor(QPalette::Text, QColor(0xffc080));
    box->setPalette(colours);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    const auto caretShown = [box] {
        const QImage image = box->viewport()->grab().toImage();
        return image.pixelColor(box->caretRect().center()) == QColor(Qt::black);
    };
    // Seen, gone and seen again makes a whole blink, which a caret that is merely steady would not
    // pass.
    QTRY_VERIFY(caretShown());
    QTRY_VERIFY(!caretShown());
    QTRY_VERIFY(caretShown());
    other->setFocus();
    QTest::qWait(150);
    QVERIFY(!caretShown());
}

// Last: the style stays the program's for the rest of the run.
void TstFocus::focusStyleGoesOverTheStyleQtStarted()
{
    // QApplication starts the style Qt chose, -style or QT_STYLE_OVERRIDE included. The focus
    // style goes over that one and keeps it, instead of starting a copy and deleting it.
    const QPointer<QStyle> started = QApplication::style();
    useVisibleFocusStyle();
    const auto *proxy = qobject_cast<const QProxyStyle *>(QApplication::style());
    QVERIFY(proxy);
    // The QPointer is null if installing the new style deleted the old one.
    QVERIFY(started);
    QCOMPARE(proxy->baseStyle(), started.data());
    useVisibleFocusStyle(); // once is enough: a second call changes nothing
    QCOMPARE(QApplication::style(), proxy);
}

QTEST_MAIN(TstFocus)
#include "tst_focus.moc"
