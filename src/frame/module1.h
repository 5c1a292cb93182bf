// The state that the windows share.
#pragma once

#include <QString>

namespace Module1 {
// The user's name as the welcome caption reads it; empty at start. Nothing assigns it.
extern QString strUserName;
} // namespace Module1
