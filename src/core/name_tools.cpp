#include "core/name_tools.h"

#include "core/text.h"

#include <cstdint>

namespace core {

QString letterCountCaption(const QString &text)
{
    const std::int32_t count = text::length(text);
    return QStringLiteral("Your name Consists ") + text::integerText(count)
        + QStringLiteral(" Letters");
}

QString reversed(const QString &text)
{
    // The walk from the end uses a 16-bit position.
    const std::int16_t n = text::toInt16(text::length(text));
    QString out(n, Qt::Uninitialized);
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (int p = n; p > 0; --p) {
        const char16_t c = src[p - 1];
        if (QChar::isLowSurrogate(c) && p > 1 && QChar::isHighSurrogate(src[p - 2])) {
            *dst++ = src[p - 2];
            *dst++ = c;
            --p;
        } else {
            *dst++ = c;
        }
    }
    return out;
}

QString backwardsCaption(const QString &text)
{
    const QString spelled = text::properCase(reversed(text));
    // Joined in one buffer of the final size: the text may hold 32767 characters, and each join
    // of a chain would copy it again.
    const QLatin1StringView lead("The name ");
    const QLatin1StringView middle(" is spelled ");
    const QLatin1StringView tail(" when wrote backwards");
    QString caption;
    caption.reserve(lead.size() + text.size() + middle.size() + spelled.size() + tail.size());
    caption.append(lead).append(text).append(middle).append(spelled).append(tail);
    return caption;
}

} // namespace core
