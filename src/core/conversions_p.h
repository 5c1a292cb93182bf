// For the tests and benchmarks: the hour window's two procedures, apart from the table that calls
// them, so that their argument order and their failure can be checked on their own; and a row's
// lookup by its button's object name.
#pragma once

#include <QStringView>

namespace core {

struct Conversion;

// The row of the button with this object name, or nullptr.
const Conversion *findConversion(QStringView button);

// first + second into result, which is written only when the sum is finite; otherwise raises the
// floating-point error.
void AddHours(float &first, float &second, float &result);
// second - first into result, which is written only when the difference is finite; otherwise
// raises the floating-point error.
void SubtractHours(float &first, float &second, float &result);

} // namespace core
