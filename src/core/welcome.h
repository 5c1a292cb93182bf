// The hour conversion window's welcome caption.
#pragma once

#include <QString>

namespace core {

// "Welcome " followed by the name, the name from just after its first space, and the name from
// just after its second space (the whole name again where it has fewer spaces). Raises the
// overflow error when one of those positions lies beyond 32767.
QString welcomeCaption(const QString &userName);

} // namespace core
