// The hour conversion window's welcome caption.
#pragma once

#include <QString>

namespace hour_conversion {

// "Welcome " followed by the name, the name from just after its first blank, and the name from
// just after its second blank (the whole name again where it has fewer blanks). Raises the
// overflow error when one of those positions lies beyond 32767.
QString welcomeCaption(const QString &userName);

} // namespace hour_conversion
