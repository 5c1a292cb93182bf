#include "core/welcome.h"

#include "core/text.h"

#include <cstdint>

namespace hour_conversion {

using namespace core;

QString welcomeCaption(const QString &userName)
{
    const QString blank = QStringLiteral(" ");
    // Positions just after the first and the second blank; 1 where there is none.
    const std::int16_t p1 = text::toInt16(std::int64_t(text::find(1, userName, blank)) + 1);
    const std::int16_t p2 = text::toInt16(std::int64_t(text::find(p1, userName, blank)) + 1);
    const QString name = userName + text::middle(userName, p1) + text::middle(userName, p2);
    return QStringLiteral("Welcome ") + name;
}

} // namespace hour_conversion
