// The hour window's two procedures, apart from the table that calls them, so that their
// argument order and their failure can be checked on their own.
#pragma once

namespace core {

// first + second into result, which is written only when the sum is finite; otherwise raises the
// floating-point error.
void AddHours(float &first, float &second, float &result);
// second - first into result, which is written only when the difference is finite; otherwise
// raises the floating-point error.
void SubtractHours(float &first, float &second, float &result);

} // namespace core
