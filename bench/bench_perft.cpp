// Move generation speed: perft of the starting position, the last ply counted
// from its list, reported in leaves per second.

#include "perft.h"

#include <benchmark/benchmark.h>

namespace {

void perftFromStart(benchmark::State& state, Rules rules, int size)
{
    const int depth = int(state.range(0));
    const Perft perft(rules, Position::start(size), false);
    quint64 leaves = 0;
    for (auto _ : state) {
        const quint64 n = perft.count(depth);
        benchmark::DoNotOptimize(n);
        leaves += n;
    }
    state.counters["leaves"] = benchmark::Counter(double(leaves), benchmark::Counter::kIsRate);
}

void BM_PerftInternational10(benchmark::State& state)
{
    perftFromStart(state, Rules::International, 10);
}

void BM_PerftAmerican8(benchmark::State& state)
{
    perftFromStart(state, Rules::American, 8);
}

} // namespace

BENCHMARK(BM_PerftInternational10)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftAmerican8)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
