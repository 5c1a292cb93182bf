// The window icon as the program carries and builds it (the resource and loader linked into
// time), and time.ico as an independent reader, Qt's own ICO plugin, decodes it against the same
// pictures.

#include "icon/window_icon.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

QString resourcePath(int size)
{
    return QStringLiteral(":/icons/time-%1.png").arg(size);
}

bool isOpaque(QRgb pixel)
{
    return qAlpha(pixel) >= 128;
}

int distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    return r * r + g * g + bl * bl;
}

// The standard sixteen colours of a 4 bpp icon.
const QList<QRgb> sixteenColours = {
    qRgb(0, 0, 0),
    qRgb(128, 0, 0),
    qRgb(0, 128, 0),
    qRgb(128, 128, 0),
    qRgb(0, 0, 128),
    qRgb(128, 0, 128),
    qRgb(0, 128, 128),
    qRgb(192, 192, 192),
    qRgb(128, 128, 128),
    qRgb(255, 0, 0),
    qRgb(0, 255, 0),
    qRgb(255, 255, 0),
    qRgb(0, 0, 255),
    qRgb(255, 0, 255),
    qRgb(0, 255, 255),
    qRgb(255, 255, 255),
};

} // namespace

class TstIconResource : public QObject
{
    Q_OBJECT

private slots:
    void resourceImages_data();
    void resourceImages();
    void windowIconHasEachSize();
    void icoImages_data();
    void icoImages();
};

void TstIconResource::resourceImages_data()
{
    QTest::addColumn<int>("size");
    for (int size : { 16, 32, 48 })
        QTest::addRow("%d", size) << size;
}

void TstIconResource::resourceImages()
{
    QFETCH(int, size);
    const QImage image(resourcePath(size));
    QVERIFY2(!image.isNull(), qPrintable(resourcePath(size)));
    QCOMPARE(image.size(), QSize(size, size));
    QVERIFY(image.hasAlphaChannel());
    // Round: the corners see through, the middle is drawn.
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(image.pixel(size - 1, size - 1)), 0);
    QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
}

void TstIconResource::windowIconHasEachSize()
{
    const QIcon icon = packaging::windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize> { QSize(16, 16), QSize(32, 32), QSize(48, 48) }));
    for (int size : { 16, 32, 48 }) {
        // The bare pixels must be the PNG's, byte order and alpha included.
        const QImage built = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage png = QImage(resourcePath(size)).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(built.size(), QSize(size, size));
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Premultiplying on the way through the pixmap may round the colour of a pixel
                // that is nearly transparent; alpha and the colour of drawn pixels stay exact.
                const QRgb got = built.pixel(x, y), want = png.pixel(x, y);
                QCOMPARE(qAlpha(got), qAlpha(want));
                if (qAlpha(want) == 255)
                    QCOMPARE(got, want);
            }
        }
    }
}

void TstIconResource::icoImages_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("colours");
    QTest::addRow("32x32, 2 colours") << 0 << 32 << 2;
    QTest::addRow("32x32, 16 colours") << 1 << 32 << 16;
    QTest::addRow("16x16, 16 colours") << 2 << 16 << 16;
}

void TstIconResource::icoImages()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(int, colours);

    QImageReader reader(QStringLiteral(TIME_ICO_PATH));
    QCOMPARE(reader.format(), QByteArray("ico"));
    QCOMPARE(reader.imageCount(), 3);
    QVERIFY(reader.jumpToImage(index));
    const QImage ico = reader.read().convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!ico.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(ico.size(), QSize(size, size));

    // Both come from one drawing: the same pixels are drawn, and each drawn pixel has the colour
    // of the depth nearest to the full-colour picture.
    const QImage png = QImage(resourcePath(size)).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb want = png.pixel(x, y), got = ico.pixel(x, y);
            const QByteArray where = QByteArray::number(x) + ',' + QByteArray::number(y);
            QVERIFY2(isOpaque(want) == (qAlpha(got) == 255), where.constData());
            if (!isOpaque(want))
                continue;
            if (colours == 2) {
                const bool light
                    = 299 * qRed(want) + 587 * qGreen(want) + 114 * qBlue(want) >= 128000;
                QVERIFY2(qRgb(qRed(got), qGreen(got), qBlue(got))
                        == (light ? qRgb(255, 255, 255) : qRgb(0, 0, 0)),
                    where.constData());
            } else {
                QVERIFY2(sixteenColours.contains(qRgb(qRed(got), qGreen(got), qBlue(got))),
                    where.constData());
                int best = distance(want, sixteenColours.first());
                for (QRgb c : sixteenColours)
                    best = qMin(best, distance(want, c));
                QVERIFY2(distance(want, got) == best, where.constData());
            }
        }
    }
}

QTEST_MAIN(TstIconResource)
#include "tst_icon_resource.moc"
