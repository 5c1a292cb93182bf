// Reading hours from text and writing them back, the same in every locale and on every platform.
// The tests' row names spell out the finer points of both directions.
#pragma once

#include <QString>
#include <QStringView>

namespace core {

// The number at the start of a text, ignoring the rest ("9 pm" is 9): spaces, tabs and line
// breaks before it are skipped, only ASCII digits and "." count, and an exponent only when digits
// follow it. No number there gives 0. Correctly rounded, in time linear in the text. Raises the
// overflow error beyond the double range.
double leadingNumber(QStringView text);

// The leading number of a text rounded straight to the nearest single (not through a double, which
// could round twice); raises the overflow error beyond the single range.
float decimalToSingle(QStringView text);

// The single nearest to a double, rounded to nearest even; infinite where the double lies beyond
// the single range. (A plain cast of such a double is undefined behaviour in C++.)
float nearestSingle(double value);

// With 7 (single) or 15 (double) significant digits, as C's %G writes them in the C locale: no
// trailing zeros, no leading space, "0" for a negative zero, "1E+20" and "-1.907349E-07" for the
// exponent form.
QString singleToText(float value);
QString doubleToText(double value);

} // namespace core
