// Text operations of the program. A character is one UTF-16 code unit of a QString and positions
// count from 1, so that counts and limits are those the user's text box reports.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace core::text {

// Number of characters; 0 for the empty text.
std::int32_t length(const QString &text);

// The characters from 1-based start, count of them or up to the end; empty when start lies past
// the end. Raises the invalid-argument error for a start below 1 or a negative count.
QString middle(const QString &text, std::int32_t start, std::optional<std::int32_t> count = {});

// 1-based position of the first exact match of sought at or after start; 0 when absent or when
// start lies past the end. Raises the invalid-argument error for a start below 1.
std::int32_t find(std::int32_t start, const QString &searched, const QString &sought);

// Equal only with the same code units in the same order.
bool same(const QString &a, const QString &b);

// Upper case for a character that begins the text or follows a word separator (space, tab, LF,
// VT, FF, CR, NUL), lower case for every other one. Each character maps to exactly one
// character, and a surrogate pair is mapped as the one character it encodes, so the length
// never changes.
QString properCase(const QString &text);

// Decimal digits, "-" for negatives, no spaces.
QString integerText(std::int32_t value);

// The same value as a 16-bit integer; the overflow error outside -32768..32767.
std::int16_t toInt16(std::int64_t value);

} // namespace core::text
