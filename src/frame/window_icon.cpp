#include "frame/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

// Outside any namespace: Q_INIT_RESOURCE declares the resource's registration function where it
// stands. The library is static, so without this call the linker would drop the resource.
static void registerIconResource()
{
    Q_INIT_RESOURCE(window_icon);
}

namespace frame {

QIcon windowIcon()
{
    registerIconResource();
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
