// The cost of one button press of the hour conversion window, from the typed text to the whole
// caption, for each way a row computes; and of the number conversions alone.
#include "core/conversions.h"
#include "core/conversions_p.h"
#include "core/number_text.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

using core::Conversion;
using core::conversionSentence;

// Shared body of the four button benchmarks. The row is looked up once by button name, before the
// loop, so only building the caption is timed.
void convert(benchmark::State &state, const char16_t *button)
{
    const Conversion *row = core::findConversion(QStringView(button));
    // The loop dereferences the row, so an unknown name must return here; SkipWithError alone only
    // marks the run as failed.
    if (!row) {
        state.SkipWithError("no such button");
        return;
    }
    const QString typed = QStringLiteral("7.5");
    for (auto _ : state) {
        QString caption = conversionSentence(*row, typed);
        benchmark::DoNotOptimize(caption);
    }
}

void BM_ConversionInline(benchmark::State &state)
{
    convert(state, u"cmdCanadatoIndia");
}
BENCHMARK(BM_ConversionInline);

void BM_ConversionAddHours(benchmark::State &state)
{
    convert(state, u"cmdCanadatopak");
}
BENCHMARK(BM_ConversionAddHours);

void BM_ConversionSubtractHours(benchmark::State &state)
{
    convert(state, u"cmdPaktocanada");
}
BENCHMARK(BM_ConversionSubtractHours);

void BM_ConversionIndiaToUk(benchmark::State &state)
{
    convert(state, u"Command8");
}
BENCHMARK(BM_ConversionIndiaToUk);

void BM_LeadingNumber(benchmark::State &state)
{
    // The number ends at the space, so this reads 12.3 and leaves " pm" unread.
    const QString typed = QStringLiteral("12.30 pm");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::leadingNumber(typed));
}
BENCHMARK(BM_LeadingNumber);

// Reading stays linear in the length of the text.
void BM_LeadingNumberLong(benchmark::State &state)
{
    // With range 100 this is 104 characters: "0.", a hundred 3s and "e1". The exponent comes last,
    // so it counts only if the digits before it are passed.
    const QString typed = QStringLiteral("0.") + QString(int(state.range(0)), QLatin1Char('3'))
        + QStringLiteral("e1");
    for (auto _ : state)
        benchmark::DoNotOptimize(core::leadingNumber(typed));
    // N is the count of 3s; the four fixed characters are left out.
    state.SetComplexityN(state.range(0));
}
// Runs 100, 1000, 10000 and 100000 digits. Complexity() without an argument picks the best-fitting
// curve, so linear growth is reported, not enforced.
BENCHMARK(BM_LeadingNumberLong)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

void BM_SingleToText(benchmark::State &state)
{
    // No float holds 17.8 exactly; the nearest, about 17.7999992, rounds to 17.8 at seven digits.
    const float value = 17.8f;
    for (auto _ : state) {
        QString text = core::singleToText(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SingleToText);

void BM_DoubleToText(benchmark::State &state)
{
    const double value = 3.14159265;
    for (auto _ : state) {
        QString text = core::doubleToText(value);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DoubleToText);

} // namespace

BENCHMARK_MAIN();
