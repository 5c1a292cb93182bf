/*
 * Turns the number at the start of a typed text into a finished sentence, driven by a constant
 * table whose rows hold the offset, the operation, the order of the arguments and the wording.
 * conversionSentence reads both hours, then either takes the Double path and returns early or
 * narrows the typed hour to a single and computes by the row's Procedure. A result that is not
 * finite raises an error before any text is joined. The rows are checked while compiling, and the
 * table is the only shared state.
 */
#include "core/conversions.h"

#include "core/conversions_p.h"
#include "core/number_text.h"
#include "core/runtime_error.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

using enum Operation;
using enum Precision;

// Offsets are tenths and hundredths of an hour as written ("10.30" is 10.3 hours), and the texts
// are the program's own, spaces included.
constexpr std::array<Conversion, 18> table { {
    { u"cmdCanadatopak", u"Canadian -> Pakistani", u"10.00", Add, Procedure::AddHours,
        Arguments::TypedThenOffset, Single, u" in Canada then it will be ", u" in Pakistan" },
    { u"cmdPaktocanada", u"Pakistani ->Canadian", u"10.00", Subtract, Procedure::SubtractHours,
        Arguments::OffsetThenTyped, Single, u" 'O clock in PAKISTAN then it will be ",
        u" 'O clock in Canada" },
    { u"Command1", u"Canada -> KSA", u"8.00", Add, Procedure::AddHours, Arguments::OffsetThenTyped,
        Single, u" in Canada then it will be ", u" in KSA" },
    { u"Command4", u"KSA -> Canada", u"8.00", Subtract, Procedure::SubtractHours,
        Arguments::OffsetThenTyped, Single, u" in KSA then it will be ", u" in Canada" },
    { u"cmdCanadatoIndia", u"Canada to India", u"10.30", Add, Procedure::Inline, Arguments::NotUsed,
        Single, u" 'O clock in Canada then it will be ", u" 'O clock in India" },
    { u"Command2", u"India to Canada", u"10.3", Subtract, Procedure::Inline, Arguments::NotUsed,
        Single, u" 'O clock in India then it will be ", u" 'O clock in Canada" },
    { u"Command5", u"KSA to India", u"2.30", Add, Procedure::Inline, Arguments::NotUsed, Single,
        u" in KSA then it will be ", u" in India" },
    { u"Command3", u"India to KSA", u"2.30", Subtract, Procedure::Inline, Arguments::NotUsed,
        Single, u" in India then it will be ", u" in KSA" },
    { u"Command7", u"KSA to Pakistan", u"2.0", Add, Procedure::Inline, Arguments::NotUsed, Single,
        u" in KSA then it will be ", u" in Pakistan" },
    { u"Command6", u"Pakistan to KSA", u"2.0", Subtract, Procedure::Inline, Arguments::NotUsed,
        Single, u" in Pakistan then it will be ", u" in KSA" },
    { u"Command11", u"UK to Pakistan", u"5.0", Add, Procedure::Inline, Arguments::NotUsed, Single,
        u" in London then it will be ", u" in Pakistan" },
    { u"Command10", u"Pakistan to UK", u"5.0", Subtract, Procedure::Inline, Arguments::NotUsed,
        Single, u" in Pakistan then it will be ", u" in London" },
    { u"Command9", u"UK to India", u"5.30", Add, Procedure::Inline, Arguments::NotUsed, Single,
        u" in London then it will be ", u" in India" },
    { u"Command8", u"India to UK", u"5.3", Subtract, Procedure::Inline, Arguments::NotUsed, Double,
        u" in India then it will be ", u" in London" },
    { u"Command12", u"UK to Canada", u"5.0", Subtract, Procedure::Inline, Arguments::NotUsed,
        Single, u" in London then it will be ", u" in Canada" },
    { u"Command13", u"Canada to UK", u"5.0", Add, Procedure::Inline, Arguments::NotUsed, Single,
        u" in Canada then it will be ", u" in London" },
    { u"Command15", u"UK to KSA", u"3", Add, Procedure::Inline, Arguments::NotUsed, Single,
        u" in London then it will be ", u" in KSA" },
    { u"Command14", u"KSA to UK", u"3", Subtract, Procedure::Inline, Arguments::NotUsed, Single,
        u" in KSA then it will be ", u" in London" },
} };

// A row that contradicts itself would compute something other than its operation says.
constexpr bool isConsistent(const Conversion &row)
{
    // There is no default case, so that a compiler can warn when a new Procedure lacks its rule
    // here.
    switch (row.procedure) {
    case Procedure::Inline:
        return row.arguments == Arguments::NotUsed;
    case Procedure::AddHours:
        // Either order is allowed, since a sum does not depend on it. Single is required because
        // the Double path returns before the procedure is looked at.
        return row.operation == Add && row.arguments != Arguments::NotUsed
            && row.precision == Single;
    case Procedure::SubtractHours:
        // SubtractHours writes second - first, so the typed hour must come second.
        return row.operation == Subtract && row.arguments == Arguments::OffsetThenTyped
            && row.precision == Single;
    }
    return false;
}
// An inconsistent row stops the build, which is why conversionSentence does not check the row it
// is given.
static_assert(std::all_of(table.begin(), table.end(), isConsistent));

constexpr QStringView leadIn = u"If it is ";

// The single nearest to the double; an infinite one is the floating-point error.
float typedSingle(double typed)
{
    // A typed 1E39 fits a double, so leadingNumber accepts it, but it becomes infinite here and
    // raises the error.
    const float hour = nearestSingle(typed);
    if (!std::isfinite(hour))
        core::raiseFloatingPointOverflow();
    return hour;
}

QString sentence(const Conversion &row, const QString &typedText, const QString &resultText)
{
    // The row's texts bring their own spaces: 9 and 17 with Command1 give "If it is 9 in Canada
    // then it will be 17 in KSA".
    QString text;
    text.reserve(
        leadIn.size() + typedText.size() + row.middle.size() + resultText.size() + row.tail.size());
    text.append(leadIn);
    text.append(typedText);
    text.append(row.middle);
    text.append(resultText);
    text.append(row.tail);
    return text;
}

} // namespace

const std::array<Conversion, 18> &conversionTable()
{
    return table;
}

const Conversion *findConversion(QStringView button)
{
    const auto row = std::find_if(
        table.begin(), table.end(), [button](const Conversion &r) { return r.button == button; });
    // The pointer leads into the constant table, so it stays valid for the whole run and must not
    // be deleted.
    return row == table.end() ? nullptr : &*row;
}

void AddHours(float &first, float &second, float &result)
{
    // Two finite hours can still add up to infinity. The local keeps result untouched until the
    // check has passed.
    const float sum = first + second;
    if (!std::isfinite(sum))
        core::raiseFloatingPointOverflow();
    result = sum;
}

void SubtractHours(float &first, float &second, float &result)
{
    // The order decides the sign: 10 as first and 15 as second give 5, not -5.
    const float difference = second - first;
    if (!std::isfinite(difference))
        core::raiseFloatingPointOverflow();
    result = difference;
}

QString conversionSentence(const Conversion &row, QStringView typed)
{
    // Text without a leading number counts as 0, so an empty text with cmdCanadatopak still gives
    // a sentence, from 0 to 10.
    const double parsed = leadingNumber(typed);
    float offset = decimalToSingle(row.offset);

    // Must come before typedSingle, which would round the typed hour. Here 9.123456789 is echoed
    // in full, while a Single row shows 9.123457.
    if (row.precision == Double) {
        const double widened = offset;
        const double difference = row.operation == Add ? parsed + widened : parsed - widened;
        const float result = nearestSingle(difference);
        // The same typed 1E39 raises the Overflow kind here, not the FloatingPoint kind of the
        // single-precision rows.
        if (std::isinf(result))
            core::raiseOverflow();
        return sentence(row, doubleToText(parsed), singleToText(result));
    }

    float hour = typedSingle(parsed);
    float result = 0;
    switch (row.procedure) {
    case Procedure::Inline:
        // Hours are plain decimal numbers and do not wrap at 12 or 24: 20 typed for
        // cmdCanadatoIndia gives 30.3.
        result = row.operation == Add ? hour + offset : hour - offset;
        if (!std::isfinite(result))
            core::raiseFloatingPointOverflow();
        break;
    case Procedure::AddHours:
        if (row.arguments == Arguments::TypedThenOffset)
            AddHours(hour, offset, result);
        else
            AddHours(offset, hour, result);
        break;
    // With the offset first, 15 typed for cmdPaktocanada is computed as 15 - 10 = 5.
    case Procedure::SubtractHours:
        if (row.arguments == Arguments::TypedThenOffset)
            SubtractHours(hour, offset, result);
        else
            SubtractHours(offset, hour, result);
        break;
    }
    // The sentence repeats the hour as it was read, not the raw text: "9 pm" appears as 9.
    return sentence(row, singleToText(hour), singleToText(result));
}

} // namespace core
