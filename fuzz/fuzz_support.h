// What the fuzz targets share: turning raw input into text, and failing loudly.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz {

// Stops the run with a message; libFuzzer keeps the input that got here.
[[noreturn]] inline void fail(const char *what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

inline void require(bool holds, const char *what)
{
    if (!holds)
        fail(what);
}

// Texts as long as a text box's limits from small inputs: the input is a list of records of
// three bytes, a UTF-16 code unit (little-endian, any value, lone surrogates included) and a
// count byte. A count byte 0xC0 + k (k from 0 to 15) gives the unit 2^(k + 1) times (2 to
// 65536), so that a few records reach any length; every other count byte gives it once. The run
// bytes lie away from 0x00 and 0xFF, which the fuzzer's mutations write most, so that long texts
// stay rare among random inputs. The text stops growing at maxLength.
inline QString unitRuns(const std::uint8_t *data, std::size_t size, qsizetype maxLength = 70000)
{
    QString text;
    for (std::size_t i = 0; i + 3 <= size && text.size() < maxLength; i += 3) {
        const char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        const std::uint8_t run = data[i + 2] - 0xC0;
        const qsizetype count = run < 16 ? qsizetype(2) << run : 1;
        text.append(QString(qMin(count, maxLength - text.size()), QChar(unit)));
    }
    return text;
}

// Every high surrogate followed by a low one and every low one preceded by a high one.
inline bool isValidUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace fuzz
