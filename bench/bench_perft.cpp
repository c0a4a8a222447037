// Move generation speed: perft of the starting position, the last ply counted
// from its list, reported in leaves per second; with distinct captures only
// (tavelo-perft --unique), and from a middle game with kings on both sides,
// where flying kings' captures take the most of the time.

#include "notation.h"
#include "perft.h"

#include <benchmark/benchmark.h>

namespace {

void perftFrom(benchmark::State& state, Rules rules, const Position& start, bool unique)
{
    const int depth = int(state.range(0));
    const Perft perft(rules, start, unique);
    quint64 leaves = 0;
    for (auto _ : state) {
        const quint64 n = perft.count(depth);
        benchmark::DoNotOptimize(n);
        leaves += n;
    }
    state.counters["leaves"] = benchmark::Counter(double(leaves), benchmark::Counter::kIsRate);
}

void perftFromStart(benchmark::State& state, Rules rules, int size)
{
    perftFrom(state, rules, Position::start(size), false);
}

void BM_PerftInternational10(benchmark::State& state)
{
    perftFromStart(state, Rules::International, 10);
}

void BM_PerftAmerican8(benchmark::State& state)
{
    perftFromStart(state, Rules::American, 8);
}

void BM_PerftInternational10Unique(benchmark::State& state)
{
    perftFrom(state, Rules::International, Position::start(10), true);
}

void BM_PerftInternationalKings(benchmark::State& state)
{
    board b(10);
    QString error;
    if (!notation::parseFen(QStringLiteral("B:WK1,25,28,29,30,33,36,41,46,50:B2,8,9,12,13,14,15,20,21,K48"), 10, b,
                            error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    perftFrom(state, Rules::International, Position(b), true);
}

} // namespace

BENCHMARK(BM_PerftInternational10)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftAmerican8)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftInternational10Unique)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftInternationalKings)->Arg(6)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
