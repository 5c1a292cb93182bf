// The name form's backwards tool with its proper case. Input: runs of UTF-16 code units (see
// fuzz::unitRuns), so that small inputs reach the 32767-character limit and any mix of lone
// surrogates.
//
// Properties: nothing crashes; beyond 32767 characters the tool raises the overflow error and
// nothing else, within it no error at all; the reversal and the proper case keep the length, turn
// valid UTF-16 into valid UTF-16, and reversing valid text twice gives it back; ASCII letters come
// out in upper case exactly at the start of a word; the caption is the fixed phrases around the
// text and its reversal.
#include "core/name_tools.h"
#include "core/runtime_error.h"
#include "core/text.h"
#include "fuzz_support.h"

#include <QString>

#include <cstdint>

using fuzz::require;

namespace {

bool isSeparator(QChar c)
{
    switch (c.unicode()) {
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

void checkProperCase(const QString &in)
{
    const QString out = core::text::properCase(in);
    require(out.size() == in.size(), "proper case changed the length");
    require(!fuzz::isValidUtf16(in) || fuzz::isValidUtf16(out), "proper case broke valid UTF-16");
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char16_t c = in[i].unicode();
        if (c >= 0x80)
            continue;
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        if (!letter) {
            require(out[i] == in[i], "proper case changed an ASCII character without case");
            continue;
        }
        const bool wordStart = i == 0 || isSeparator(in[i - 1]);
        const char16_t expected
            = wordStart ? (c >= u'a' ? c - 0x20 : c) : (c <= u'Z' ? c + 0x20 : c);
        require(out[i].unicode() == expected, "ASCII letter in the wrong case");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString typed = fuzz::unitRuns(data, size);
    checkProperCase(typed);

    QString caption;
    try {
        caption = core::backwardsCaption(typed);
    } catch (const core::RuntimeError &error) {
        require(error.kind() == core::RuntimeError::Kind::Overflow, "not the overflow error");
        require(typed.size() > 32767, "overflow error within 32767 characters");
        return 0;
    }
    require(typed.size() <= 32767, "no overflow error beyond 32767 characters");

    const QString back = core::reversed(typed);
    require(back.size() == typed.size(), "reversal changed the length");
    require(!fuzz::isValidUtf16(typed) || fuzz::isValidUtf16(back), "reversal broke valid UTF-16");
    // A lone low surrogate before a lone high one turns into a pair, so only valid text must
    // come back whole.
    require(!fuzz::isValidUtf16(typed) || core::reversed(back) == typed,
        "reversing valid text twice is not the text");
    checkProperCase(back);

    const QString expected = QStringLiteral("The name ") + typed + QStringLiteral(" is spelled ")
        + core::text::properCase(back) + QStringLiteral(" when wrote backwards");
    require(caption == expected, "caption is not the phrases around the text and its reversal");
    return 0;
}
