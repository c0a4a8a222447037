// Move generation speed: perft of the starting position, the last ply counted
// from its list, reported in leaves per second.

#include "amengine.h"
#include "intengine.h"

#include "perft.h"

#include <benchmark/benchmark.h>

namespace {

template <typename Engine>
void perftFromStart(benchmark::State& state, int size)
{
    const int depth = int(state.range(0));
    XY::B_SIZE = size;
    board start(size);
    thinkStatistic st;
    Engine root(&start, 1, &st, size);
    Perft perft(&root, start, depth, false);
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
    perftFromStart<IntEngine>(state, 10);
}

void BM_PerftAmerican8(benchmark::State& state)
{
    perftFromStart<AmEngine>(state, 8);
}

} // namespace

BENCHMARK(BM_PerftInternational10)->Arg(6)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PerftAmerican8)->Arg(8)->Arg(10)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
