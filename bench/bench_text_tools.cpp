// The name form's text tools and the welcome caption at the sizes a text box gives them: one
// character, a long line and the 32767 characters the backwards tool allows. Each reports its
// characters per second; that rate must not fall as the text grows (no quadratic appends), and
// the backwards tool on 32767 characters, proper case included, must stay under a millisecond.
//
// At 32767 characters the captions pass glibc's 128 KiB thresholds: the heap is handed back to the
// kernel after every iteration and the next one pays fresh page faults. To see the code's own
// cost per character, run with
//   GLIBC_TUNABLES=glibc.malloc.trim_threshold=33554432:glibc.malloc.mmap_threshold=33554432
#include "core/name_tools.h"
#include "core/welcome.h"

#include <QString>

#include <benchmark/benchmark.h>

namespace {

// A typed name of n characters: words of mixed case between spaces, with an accented letter and
// a character outside the Basic Multilingual Plane now and then, so proper case meets every kind.
QString typedText(qsizetype n)
{
    const QString pattern = QStringLiteral("rED fox Jos\u00e9 ") + QString::fromUcs4(U"\U0001D49C")
        + QStringLiteral("bc\td\u00c9F ");
    QString text;
    text.reserve(n);
    while (text.size() < n)
        text.append(pattern);
    text.truncate(n);
    // A pair cut in half at the end is still a text the box can hold; keep it.
    return text;
}

// A name whose two spaces come first, so the caption's positions stay in range at every length.
QString userName(qsizetype n)
{
    QString name = QStringLiteral("Ana Li ");
    name.reserve(n);
    while (name.size() < n)
        name.append(QLatin1Char('x'));
    name.truncate(n);
    return name;
}

void perCharacter(benchmark::State &state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_LetterCount(benchmark::State &state)
{
    const QString text = typedText(state.range(0));
    for (auto _ : state) {
        QString caption = core::letterCountCaption(text);
        benchmark::DoNotOptimize(caption);
    }
    perCharacter(state);
}

void BM_Backwards(benchmark::State &state)
{
    const QString text = typedText(state.range(0));
    for (auto _ : state) {
        QString caption = core::backwardsCaption(text);
        benchmark::DoNotOptimize(caption);
    }
    perCharacter(state);
}

void BM_WelcomeCaption(benchmark::State &state)
{
    const QString name = userName(state.range(0));
    for (auto _ : state) {
        QString caption = core::welcomeCaption(name);
        benchmark::DoNotOptimize(caption);
    }
    perCharacter(state);
}

#define TEXT_SIZES(bm)                                                                             \
    BENCHMARK(bm)                                                                                  \
        ->Arg(1)                                                                                   \
        ->Arg(1000)                                                                                \
        ->Arg(32767)                                                                               \
        ->Complexity(benchmark::oN)                                                                \
        ->Unit(benchmark::kMicrosecond)

TEXT_SIZES(BM_LetterCount);
TEXT_SIZES(BM_Backwards);
TEXT_SIZES(BM_WelcomeCaption);

} // namespace

BENCHMARK_MAIN();
