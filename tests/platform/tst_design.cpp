// Places, colours and fonts as the forms' designs give them.
#include "platform/design.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <cstdint>

using namespace platform;

// Checks how numbers from a form's design become Qt geometry, colours and fonts. A slot with a
// _data partner runs once per row of the table that partner fills, and QFETCH picks up the row's
// columns by name; the other slots run once. The application palette is shared state: the system
// colour rows expect what it holds when their table is filled, so the test that replaces it has to
// put it back.
class TstDesign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twips_data();
    void twips();
    void placeTwipsFixesGeometry();

    void oleColor_data();
    void oleColor();
    void systemHighlightFollowsThePalette();

    void setColoursPaintsTheBackground();
    void namedFontStaysSansSerif_data();
    void namedFontStaysSansSerif();
};

void TstDesign::twips_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("pixels");
    QTest::newRow("0") << 0 << 0;
    // Fifteen twips make one pixel, so the form width below is 4680 / 15 = 312.
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("form width") << 4680 << 312;
    QTest::newRow("form height") << 3195 << 213;
    QTest::newRow("text box width") << 3135 << 209;
    QTest::newRow("button height") << 495 << 33;
    QTest::newRow("button width") << 1215 << 81;
    QTest::newRow("button column") << 3360 << 224;
    QTest::newRow("label height") << 1575 << 105;
    // Values between pixels round to the nearer one.
    QTest::newRow("just under half") << 22 << 1;
    // 23 / 15 is 1.53 and gives 2, where 22 / 15 is 1.47 and gives 1; plain integer division would
    // give 1 for both.
    QTest::newRow("just over half") << 23 << 2;
    QTest::newRow("14 twips") << 14 << 1;
}

void TstDesign::twips()
{
    QFETCH(int, value);
    QFETCH(int, pixels);
    // The namespace has to be spelled out: inside the class the name twips finds this slot first,
    // in spite of the using directive.
    QCOMPARE(platform::twips(value), pixels);
}

void TstDesign::placeTwipsFixesGeometry()
{
    QWidget form;
    auto *control = new QWidget(&form);
    // Left, top, width and height in twips: 3360 / 15 = 224, 720 / 15 = 48, 1215 / 15 = 81 and 495
    // / 15 = 33.
    placeTwips(control, 3360, 720, 1215, 495);
    QCOMPARE(control->geometry(), QRect(224, 48, 81, 33));
    // The design's size stays when the window is resized or the content would like more room.
    QCOMPARE(control->minimumSize(), QSize(81, 33));
    QCOMPARE(control->maximumSize(), QSize(81, 33));
}

void TstDesign::oleColor_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("black") << quint32(0x00000000u) << QColor(0, 0, 0);
    QTest::newRow("white") << quint32(0x00FFFFFFu) << QColor(255, 255, 255);
    // &H00BBGGRR&: red is the low byte, blue the high one.
    QTest::newRow("red") << quint32(0x000000FFu) << QColor(255, 0, 0);
    QTest::newRow("green") << quint32(0x0000FF00u) << QColor(0, 255, 0);
    QTest::newRow("blue") << quint32(0x00FF0000u) << QColor(0, 0, 255);
    QTest::newRow("label orange") << quint32(0x000080FFu) << QColor(255, 128, 0);
    // Three different bytes show up a swap of any two channels: the low byte 0x56 must come out as
    // red and 0x12 as blue.
    QTest::newRow("mixed bytes") << quint32(0x00123456u) << QColor(0x56, 0x34, 0x12);
    QTest::newRow("system highlight")
        << quint32(systemHighlight) << QApplication::palette().color(QPalette::Highlight);
    // With the top bit set the value is no longer blue, green and red bytes but the number of a
    // system colour, here looked up in the palette.
    QTest::newRow("system button face")
        << quint32(0x8000000Fu) << QApplication::palette().color(QPalette::Button);
}

void TstDesign::oleColor()
{
    QFETCH(quint32, value);
    QFETCH(QColor, expected);
    QCOMPARE(platform::oleColor(value), expected);
}

void TstDesign::systemHighlightFollowsThePalette()
{
    const QPalette saved = QApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Highlight, QColor(1, 2, 3));
    QApplication::setPalette(palette);
    const QColor seen = platform::oleColor(systemHighlight);
    // Restored before the comparison, since a failing QCOMPARE returns at once and would leave the
    // changed highlight to later tests.
    QApplication::setPalette(saved);
    QCOMPARE(seen, QColor(1, 2, 3));
}

void TstDesign::setColoursPaintsTheBackground()
{
    QWidget widget;
    widget.resize(20, 10);
    setColours(&widget, QColor(10, 20, 30), QColor(255, 128, 0));
    QCOMPARE(widget.palette().color(QPalette::Window), QColor(10, 20, 30));
    QCOMPARE(widget.palette().color(QPalette::WindowText), QColor(255, 128, 0));
    // grab() renders the widget without showing it; the two pixels read are opposite corners of
    // the 20 by 10 area.
    const QImage image = widget.grab().toImage();
    QCOMPARE(QColor(image.pixel(0, 0)), QColor(10, 20, 30));
    QCOMPARE(QColor(image.pixel(19, 9)), QColor(10, 20, 30));
}

void TstDesign::namedFontStaysSansSerif_data()
{
    QTest::addColumn<QString>("family");
    // The fonts the forms name; Windows and Qt's own font folder fill a missing one with the
    // first font they have, a serif or a mathematical one.
    for (const char *family :
        { "OCRA", "ITC Officina Sans Book", "Tekton", "MS Sans Serif", "Arial" })
        QTest::newRow(family) << QString::fromLatin1(family);
}

void TstDesign::namedFontStaysSansSerif()
{
    QFETCH(QString, family);
    // QFontInfo tells which font was really matched, while QFont::family() would only repeat the
    // name asked for.
    const QString shown = QFontInfo(platform::namedFont(family, 12)).family();
    const QStringList sansSerif { family, QStringLiteral("Arial"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Sans Narrow"),
        QStringLiteral("Nimbus Sans"), QStringLiteral("Nimbus Sans Narrow"),
        QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans Condensed") };
    QVERIFY2(sansSerif.contains(shown), qPrintable(family + QStringLiteral(" shows in ") + shown));
}

QTEST_MAIN(TstDesign)
#include "tst_design.moc"
