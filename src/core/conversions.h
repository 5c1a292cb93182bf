// The eighteen hour conversions of frmForm1 as one table, and the step that runs a row on the
// typed text and builds the sentence for lblFinal.
#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace core {

enum class Operation { Add, Subtract };

// Inline rows compute the result in the conversion itself; four rows go through the procedures.
enum class Procedure { Inline, AddHours, SubtractHours };

// Which of the two hours a procedure gets as its first argument and which as its second.
enum class Arguments { NotUsed, TypedThenOffset, OffsetThenTyped };

// Double: the typed hour stays a double, the difference is taken in double and rounded to single.
enum class Precision { Single, Double };

struct Conversion
{
    QStringView button; // object name of the button
    QStringView caption; // the button's caption
    QStringView offset; // hours as decimal text, read to a single on every run
    Operation operation {};
    Procedure procedure {};
    Arguments arguments {};
    Precision precision {};
    QStringView middle; // between the typed hour and the result
    QStringView tail; // after the result
};

// In the order of the buttons on the form: row by row, left column first.
const std::array<Conversion, 18> &conversionTable();

// The whole sentence that the row's button writes for the typed text. Raises the overflow
// error for a typed number beyond the double range and for India to UK's rounding of the
// difference, and the floating-point error when a single-precision hour becomes infinite.
QString conversionSentence(const Conversion &row, QStringView typed);

} // namespace core
