// time.ico as an independent reader, Qt's own ICO plugin, decodes it, against the PNGs of the
// same sizes that come from the same drawing.

#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {

// Compares each image of the icon file, pixel by pixel, with the PNG of its size. The data rows
// give image index, size and colour count; images() decodes both pictures to ARGB32, requires the
// drawn pixels to coincide, then requires each of them to hold a palette colour at the least
// distance from the PNG's colour.
QString pngPath(int size)
{
    return QStringLiteral(TIME_ICON_PNG_DIR "/time-%1.png").arg(size);
}

bool isOpaque(QRgb pixel)
{
    // The PNG's smooth alpha is cut at the middle: 127 counts as see-through, 128 as drawn.
    return qAlpha(pixel) >= 128;
}

int distance(QRgb a, QRgb b)
{
    const int r = qRed(a) - qRed(b), g = qGreen(a) - qGreen(b), bl = qBlue(a) - qBlue(b);
    // The squared distance ranks colours as the true one would; its maximum, 3 * 255 * 255 =
    // 195075, fits an int.
    return r * r + g * g + bl * bl;
}

const QList<QRgb> twoColours = { qRgb(0, 0, 0), qRgb(255, 255, 255) };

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

class TstIcoImages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void images_data();
    void images();
};

void TstIcoImages::images_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("colours");
    QTest::addRow("32x32, 2 colours") << 0 << 32 << 2;
    QTest::addRow("32x32, 16 colours") << 1 << 32 << 16;
    QTest::addRow("16x16, 16 colours") << 2 << 16 << 16;
}

void TstIcoImages::images()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(int, colours);

    QImageReader reader(QStringLiteral(TIME_ICO_PATH));
    QCOMPARE(reader.format(), QByteArray("ico"));
    QCOMPARE(reader.imageCount(), 3);
    QVERIFY(reader.jumpToImage(index));
    const QImage ico = reader.read().convertToFormat(QImage::Format_ARGB32);
    // A failed read stays a null image through the conversion, so this still catches it.
    QVERIFY2(!ico.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(ico.size(), QSize(size, size));

    // The same pixels are drawn, and each drawn pixel has the colour of the depth nearest to the
    // full-colour picture's.
    const QImage png = QImage(pngPath(size)).convertToFormat(QImage::Format_ARGB32);
    QVERIFY2(!png.isNull(), qPrintable(pngPath(size)));
    const QList<QRgb> &palette = colours == 2 ? twoColours : sixteenColours;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb want = png.pixel(x, y), got = ico.pixel(x, y);
            const QByteArray where = QByteArray::number(x) + ',' + QByteArray::number(y);
            QVERIFY2(isOpaque(want) == (qAlpha(got) == 255), where.constData());
            if (!isOpaque(want))
                continue;
            // Needed beside the distance check, since a colour outside the palette could lie
            // equally near.
            QVERIFY2(palette.contains(qRgb(qRed(got), qGreen(got), qBlue(got))), where.constData());
            int best = distance(want, palette.first());
            for (QRgb c : palette)
                best = qMin(best, distance(want, c));
            // Distances are compared because palette colours can tie: (64, 64, 64) is 12288 from
            // both black and (128, 128, 128).
            QVERIFY2(distance(want, got) == best, where.constData());
        }
    }
}

QTEST_MAIN(TstIcoImages)
#include "tst_ico_images.moc"
