#include "frame/window_icon.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QResource>

#include <array>

namespace frame {
namespace {

constexpr std::array<int, 3> sizes { 16, 32, 48 };

QPixmap fromResource(int size)
{
    const QResource resource(QStringLiteral(":/icons/time-%1.rgba").arg(size));
    const QByteArray pixels = resource.uncompressedData();
    const qsizetype stride = qsizetype(size) * 4;
    if (pixels.size() != stride * size)
        return {}; // no icon rather than garbage
    const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size, size, stride,
        QImage::Format_RGBA8888);
    // The conversion copies: image only borrows pixels, which go away on return.
    return QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

// Each size becomes a pixmap when it is first asked for: the page's title bar draws one size, and
// making all three held back its first frame. The size is chosen as QIcon chooses among pixmaps
// added to it (the smallest no smaller than asked for, else the largest), and QIcon then scales
// it and draws its modes from it, so the icon looks as one made of the three pixmaps.
class WindowIconEngine final : public QIconEngine
{
public:
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        const qsizetype index = bestIndex(size);
        QPixmap &pixmap = m_pixmaps[index];
        if (pixmap.isNull())
            pixmap = fromResource(sizes[index]);
        return QIcon(pixmap).pixmap(size, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const QPaintDevice *device = painter->device();
        const qreal ratio = device ? device->devicePixelRatioF() : qApp->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(rect.size() * ratio, mode, state));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = sizes[bestIndex(size)];
        QSize actual(side, side);
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        if (mode != QIcon::Normal || state != QIcon::Off)
            return {};
        QList<QSize> all;
        for (int side : sizes)
            all.append(QSize(side, side));
        return all;
    }

    QIconEngine *clone() const override { return new WindowIconEngine(*this); }
    QString key() const override { return QStringLiteral("WindowIconEngine"); }

private:
    static qsizetype bestIndex(QSize size)
    {
        const qint64 wanted = qint64(size.width()) * size.height();
        for (qsizetype i = 0; i < qsizetype(sizes.size()); ++i) {
            if (qint64(sizes[i]) * sizes[i] >= wanted)
                return i;
        }
        return qsizetype(sizes.size()) - 1;
    }

    std::array<QPixmap, sizes.size()> m_pixmaps;
};

} // namespace

QIcon windowIcon()
{
    return QIcon(new WindowIconEngine);
}

} // namespace frame
