// The window icon as the program builds it from the pixels in its resource, against the PNGs that
// are installed for the desktop: both must show the same picture.
#include "frame/window_icon.h"

#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QResource>
#include <QTest>

namespace {

QString pngPath(int size)
{
    return QStringLiteral(TIME_ICON_PNG_DIR "/time-%1.png").arg(size);
}

// What the icon must show at size. The page's Qt reads no PNG: there the resource's bytes, read
// here one by one as red, green, blue and alpha, stand for the PNG they are checked against on
// Linux and Windows; what the page adds is Qt's conversion of them, which the test still sees.
QImage expected(int size)
{
#ifdef Q_OS_WASM
    const QByteArray bytes
        = QResource(QStringLiteral(":/icons/time-%1.rgba").arg(size)).uncompressedData();
    if (bytes.size() != qsizetype(size) * size * 4)
        return {};
    QImage image(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + (y * size + x) * 4;
            image.setPixel(x, y, qRgba(p[0], p[1], p[2], p[3]));
        }
    }
    return image;
#else
    return QImage(pngPath(size)).convertToFormat(QImage::Format_ARGB32);
#endif
}

} // namespace

class TstWindowIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hasTheThreeSizes();
    void eachSizeIsThePng_data();
    void eachSizeIsThePng();
    void drawsAsAnIconOfItsPixmaps_data();
    void drawsAsAnIconOfItsPixmaps();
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
    const QImage png = expected(size);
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

void TstWindowIcon::drawsAsAnIconOfItsPixmaps_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QIcon::Mode>("mode");
    QTest::addRow("page's title bar: 14 from 16") << QSize(14, 14) << QIcon::Normal;
    QTest::addRow("at twice the scale: 28 from 32") << QSize(28, 28) << QIcon::Normal;
    QTest::addRow("between two sizes: 20 from 32") << QSize(20, 20) << QIcon::Normal;
    QTest::addRow("larger than any: 64 from 48") << QSize(64, 64) << QIcon::Normal;
    QTest::addRow("not square: 40x20 from 32") << QSize(40, 20) << QIcon::Normal;
    QTest::addRow("disabled, made from the normal one") << QSize(16, 16) << QIcon::Disabled;
    QTest::addRow("selected") << QSize(32, 32) << QIcon::Selected;
}

// The icon makes each size's pixmap only when asked for; asked for any size, in any mode, it must
// give what an icon holding all three pixmaps gives.
void TstWindowIcon::drawsAsAnIconOfItsPixmaps()
{
    QFETCH(QSize, size);
    QFETCH(QIcon::Mode, mode);
    const QIcon icon = frame::windowIcon();
    QIcon eager;
    for (int side : { 16, 32, 48 })
        eager.addPixmap(icon.pixmap(side));

    QCOMPARE(icon.actualSize(size, mode), eager.actualSize(size, mode));
    QCOMPARE(icon.pixmap(size, mode).toImage(), eager.pixmap(size, mode).toImage());

    // As a title bar draws it: painted into a rectangle, centred.
    const auto painted = [&](const QIcon &drawn) {
        QImage canvas(size + QSize(6, 6), QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        drawn.paint(&painter, canvas.rect(), Qt::AlignCenter, mode);
        return canvas;
    };
    QCOMPARE(painted(icon), painted(eager));
}

QTEST_MAIN(TstWindowIcon)
#include "tst_window_icon.moc"
