// The window icon as the program builds it from the pixels in its resource, against the PNGs that
// are installed for the desktop: both must show the same picture.
#include "frame/window_icon.h"

#include <QIcon>
#include <QImage>
#include <QTest>

namespace {

QString pngPath(int size)
{
    return QStringLiteral(TIME_ICON_PNG_DIR "/time-%1.png").arg(size);
}

} // namespace

class TstWindowIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasTheThreeSizes();
    void eachSizeIsThePng_data();
    void eachSizeIsThePng();
};

void TstWindowIcon::hasTheThreeSizes()
{
    QCOMPARE(frame::windowIcon().availableSizes(),
        (QList<QSize> { QSize(16, 16), QSize(32, 32), QSize(48, 48) }));
}

void TstWindowIcon::eachSizeIsThePng_data()
{
    QTest::addColumn<int>("size");
    for (int size : { 16, 32, 48 })
        QTest::addRow("%d", size) << size;
}

void TstWindowIcon::eachSizeIsThePng()
{
    QFETCH(int, size);
    const QImage png = QImage(pngPath(size)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!png.isNull(), qPrintable(pngPath(size)));
    QCOMPARE(png.size(), QSize(size, size));
    // Round: the corners see through, the middle is drawn.
    QCOMPARE(qAlpha(png.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(png.pixel(size - 1, size - 1)), 0);
    QCOMPARE(qAlpha(png.pixel(size / 2, size / 2)), 255);

    // The bare pixels must be the PNG's, byte order and alpha included.
    const QImage built
        = frame::windowIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(built.size(), QSize(size, size));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Premultiplying on the way through the pixmap may round the colour of a pixel that
            // is nearly transparent; alpha and the colour of drawn pixels stay exact.
            const QRgb got = built.pixel(x, y), want = png.pixel(x, y);
            const QByteArray where = QByteArray::number(x) + ',' + QByteArray::number(y);
            QVERIFY2(qAlpha(got) == qAlpha(want), where.constData());
            if (qAlpha(want) == 255)
                QVERIFY2(got == want, where.constData());
        }
    }
}

QTEST_MAIN(TstWindowIcon)
#include "tst_window_icon.moc"
