#include "icon/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace packaging {

QIcon windowIcon()
{
    QIcon icon;
    for (int size : { 16, 32, 48 }) {
        const QResource resource(QStringLiteral(":/icons/time-%1.rgba").arg(size));
        const QByteArray pixels = resource.uncompressedData();
        if (pixels.size() != qsizetype(size) * size * 4)
            continue; // a missing size only makes the window manager scale another one
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size, size,
            size * 4, QImage::Format_RGBA8888);
        // The conversion copies: image only borrows pixels, which go away with this iteration.
        icon.addPixmap(
            QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

} // namespace packaging
