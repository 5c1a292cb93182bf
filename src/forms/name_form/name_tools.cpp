/*
 * Builds captions about a name, one counting its letters and one spelling it backwards, the latter
 * by reversing first and casing the result.
 */
#include "forms/name_form/name_tools.h"

#include "platform/text.h"

#include <cstdint>

namespace name_form {

using namespace platform;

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
    // Can start uninitialized because the loop writes exactly n units.
    QString out(n, Qt::Uninitialized);
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    for (int p = n; p > 0; --p) {
        const char16_t c = src[p - 1];
        // A surrogate pair keeps its high-low order, since swapped halves are invalid UTF-16: "a"
        // plus a pair (n = 3) gives the pair, then "a". Checking p > 1 first prevents reading
        // src[-1].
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
    return QStringLiteral("The name ") + text + QStringLiteral(" is spelled ") + spelled
        + QStringLiteral(" when wrote backwards");
}

} // namespace name_form
