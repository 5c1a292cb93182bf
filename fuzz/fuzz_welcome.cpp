// The hour window's welcome caption. Input: runs of UTF-16 code units (see fuzz::unitRuns), so
// that small inputs place spaces on either side of position 32767.
//
// Properties: nothing crashes; the overflow error comes exactly when the position after the first
// or the second space passes 32767, and no other error ever; otherwise the caption is "Welcome "
// and the name followed by its parts after the first and after the second space.
#include "core/runtime_error.h"
#include "core/welcome.h"
#include "fuzz_support.h"

#include <QString>

#include <cstdint>

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString name = fuzz::unitRuns(data, size);

    // 1-based positions just after the first and the second space, 1 where there is none; the
    // second search starts at the first position, and finds nothing when that lies past the end.
    const qsizetype first = name.indexOf(u' ');
    const qsizetype p1 = first < 0 ? 1 : first + 2;
    const qsizetype second = p1 - 1 < name.size() ? name.indexOf(u' ', p1 - 1) : -1;
    const qsizetype p2 = second < 0 ? 1 : second + 2;
    const bool overflows = p1 > 32767 || p2 > 32767;

    QString caption;
    try {
        caption = core::welcomeCaption(name);
    } catch (const core::RuntimeError &error) {
        require(error.kind() == core::RuntimeError::Kind::Overflow, "not the overflow error");
        require(overflows, "overflow error with both positions within 32767");
        return 0;
    }
    require(!overflows, "no overflow error with a position beyond 32767");
    const QString expected
        = QStringLiteral("Welcome ") + name + name.mid(p1 - 1) + name.mid(p2 - 1);
    require(caption == expected, "caption is not the name and its parts after the spaces");
    return 0;
}
