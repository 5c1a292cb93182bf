#include "frame/module1.h"

namespace Module1 {
QString strUserName;
} // namespace Module1
