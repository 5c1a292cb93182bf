#include "frame/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

namespace frame {

QIcon windowIcon()
{
    QIcon icon;
    for (int size : { 16, 32, 48 }) {
        const QResource resource(QStringLiteral(":/icons/time-%1.rgba").arg(size));
        const QByteArray pixels = resource.uncompressedData();
        const qsizetype stride = qsizetype(size) * 4;
        if (pixels.size() != stride * size)
            continue; // a missing size only makes the window manager scale another one
        const QImage image(reinterpret_cast<const uchar *>(pixels.constData()), size, size, stride,
            QImage::Format_RGBA8888);
        // The conversion copies: image only borrows pixels, which go away with this iteration.
        icon.addPixmap(
            QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
    }
    return icon;
}

} // namespace frame
