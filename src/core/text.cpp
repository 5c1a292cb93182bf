#include "core/text.h"

#include "core/runtime_error.h"

#include <limits>

namespace core::text {

std::int32_t length(const QString &text)
{
    // QString sizes are 64-bit in Qt 6; no text box holds 2^31 characters.
    return static_cast<std::int32_t>(text.size());
}

QString middle(const QString &text, std::int32_t start, std::optional<std::int32_t> count)
{
    if (start < 1 || (count && *count < 0))
        raiseInvalidArgument();
    if (start > text.size())
        return {};
    return text.mid(start - 1, count ? qsizetype(*count) : qsizetype(-1));
}

std::int32_t find(std::int32_t start, const QString &searched, const QString &sought)
{
    if (start < 1)
        raiseInvalidArgument();
    if (start > searched.size())
        return 0;
    const qsizetype at = searched.indexOf(sought, start - 1, Qt::CaseSensitive);
    return at < 0 ? 0 : static_cast<std::int32_t>(at + 1);
}

bool same(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseSensitive) == 0;
}

namespace {

bool isSeparator(char16_t c)
{
    switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\0':
        return true;
    default:
        return false;
    }
}

// The one-to-one mappings that QChar leaves out: where the full mapping has more characters, it
// returns the character itself even when Unicode gives it a simple mapping.
char32_t simpleMappingQtLacks(char32_t c, bool upper)
{
    if (!upper)
        return c == 0x0130 ? U'i' : c;
    // Greek small letters with ypogegrammeni map to the capitals with prosgegrammeni.
    if ((c >= 0x1F80 && c <= 0x1F87) || (c >= 0x1F90 && c <= 0x1F97)
        || (c >= 0x1FA0 && c <= 0x1FA7))
        return c + 8;
    switch (c) {
    case 0x1FB3:
    case 0x1FC3:
    case 0x1FF3:
        return c + 9;
    default:
        return c;
    }
}

// Simple (one-to-one) case mapping of one code point; a mapping that would change the number of
// code units is not applied.
char32_t mapCase(char32_t c, bool upper)
{
    // Most typed text is ASCII, where the mapping is plain arithmetic; QChar's lookup costs
    // several times more per character.
    if (c < 0x80) {
        if (upper)
            return c >= U'a' && c <= U'z' ? c - 0x20 : c;
        return c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    }
    char32_t mapped = upper ? QChar::toUpper(c) : QChar::toLower(c);
    if (mapped == c)
        mapped = simpleMappingQtLacks(c, upper);
    return QChar::requiresSurrogates(mapped) == QChar::requiresSurrogates(c) ? mapped : c;
}

} // namespace

QString properCase(const QString &text)
{
    QString out(text.size(), Qt::Uninitialized);
    char16_t *dst = reinterpret_cast<char16_t *>(out.data());
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    const qsizetype n = text.size();
    bool wordStart = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = src[i];
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
            const char32_t mapped = mapCase(QChar::surrogateToUcs4(c, src[i + 1]), wordStart);
            dst[i] = QChar::highSurrogate(mapped);
            dst[i + 1] = QChar::lowSurrogate(mapped);
            ++i;
            wordStart = false;
            continue;
        }
        if (isSeparator(c)) {
            dst[i] = c;
            wordStart = true;
            continue;
        }
        dst[i] = QChar::isSurrogate(c) ? c : static_cast<char16_t>(mapCase(c, wordStart));
        wordStart = false;
    }
    return out;
}

QString integerText(std::int32_t value)
{
    return QString::number(value);
}

std::int16_t toInt16(std::int64_t value)
{
    if (value < std::numeric_limits<std::int16_t>::min()
        || value > std::numeric_limits<std::int16_t>::max())
        raiseOverflow();
    return static_cast<std::int16_t>(value);
}

} // namespace core::text
