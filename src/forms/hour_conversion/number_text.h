// Reading hours from text and writing them back, independent of the user's regional settings.
//
// Reading (leadingNumber, decimalToSingle) takes the number at the start of a text and ignores the
// rest, so "9 pm" reads as 9. The finer points, chosen as a user typing an hour would expect:
// - Blanks, tabs and line breaks (LF, CR, VT, FF) before the number are skipped; other Unicode
//   spaces (no-break space and the like) are not, and such a text reads as 0.
// - An optional "-" or "+" comes right before the digits; "- 5" and "+-5" hold no number.
// - Only ASCII digits count. The number is digits with at most one ".", with at least one digit on
//   either side of it: ".5" is 0.5 and "5." is 5, while "." alone is no number.
// - An exponent ("e" or "E", an optional sign, digits) belongs to the number only when digits
// follow
//   it: "1e3" is 1000, while "1e" and "1e+" read as 1.
// - Never read: hexadecimal ("0x10" reads as 0), "inf" and "nan" (read as 0), and "," which ends
// the
//   number ("1,5" reads as 1) whatever the locale's decimal separator is.
// - A text without a number at its start (empty, "abc", "-", "e5") gives 0 and no error.
// - The value is the correctly rounded binary number nearest to the decimal text, however many
//   digits it has; the cost is linear in the length of the text.
// - A number beyond the range of the target type is the overflow error, never 0 or infinity. A
//   number too small for it becomes a denormal or a zero of its sign, without error.
//
// Writing (singleToText, doubleToText) rounds to 7 or 15 significant digits (half to even on the
// exact binary value) and writes as printf's %G would at that precision in the C locale: "." as the
// decimal point, no trailing zeros, no point when nothing follows it, "0." before a fraction, "-"
// for negatives and no leading blank. The exponent form is used when the decimal exponent is below
// -4 or not below the precision: "1E+20", "-1.907349E-07". A negative zero is written "0".
// Infinities and NaN never reach the captions; they come out as "inf", "-inf" and "nan".
#pragma once

#include <QString>
#include <QStringView>

namespace hour_conversion {

// The leading number of a text as a double; raises the overflow error beyond the double range.
double leadingNumber(QStringView text);

// The leading number of a text rounded straight to the nearest single (not through a double, which
// could round twice); raises the overflow error beyond the single range.
float decimalToSingle(QStringView text);

// The single nearest to a double, rounded to nearest even; infinite where the double lies beyond
// the single range. (A plain cast of such a double is undefined behaviour in C++.)
float nearestSingle(double value);

QString singleToText(float value);
QString doubleToText(double value);

} // namespace hour_conversion
