#include "core/welcome.h"

#include "core/text.h"

#include <cstdint>

namespace core {

QString welcomeCaption(const QString &userName)
{
    const QString space = QStringLiteral(" ");
    // Positions just after the first and the second space; 1 where there is none.
    const std::int16_t p1 = text::toInt16(std::int64_t(text::find(1, userName, space)) + 1);
    const std::int16_t p2 = text::toInt16(std::int64_t(text::find(p1, userName, space)) + 1);
    const QString name = userName + text::middle(userName, p1) + text::middle(userName, p2);
    return QStringLiteral("Welcome ") + name;
}

} // namespace core
