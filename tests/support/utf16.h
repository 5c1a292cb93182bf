// Texts written as UTF-16 code units, for the cases a string literal alone cannot give a QString.
#pragma once

#include <QString>

#include <cstddef>

namespace test_support {

// The literal's code units as they are, NULs and lone surrogates included: its length is the
// array's, less the closing NUL. A hex escape runs on over the hex digits after it, a to f too:
// utf16(u"\xD83D") + u'a', not utf16(u"\xD83Da").
template<std::size_t N> QString utf16(const char16_t (&units)[N])
{
    return QString::fromUtf16(units, qsizetype(N - 1));
}

} // namespace test_support
