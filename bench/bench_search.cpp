// The search's speed: fixed-depth searches whose node counts are the search's
// signature (any change to the search shows in them), and the depth that the
// "5 sec/move" level reaches from the starting position.

#include "bestline.h"
#include "computerplayer.h"
#include "game.h"
#include "levels.h"
#include "score.h"
#include "thinkstatistic.h"

#include <benchmark/benchmark.h>

namespace {

enum Variant { International10, American8 };

Rules rulesOf(Variant v)
{
    return v == American8 ? Rules::American : Rules::International;
}

int sizeOf(Variant v)
{
    return v == American8 ? 8 : 10;
}

// Middle-game positions: the computer's own play at 4 plies without a random
// term from the starting position, so they are the same on every run.
Game position(Variant v, int plies)
{
    Game game;
    game.start(rulesOf(v), sizeOf(v), false);
    ComputerPlayer player(rulesOf(v));
    player.setLimits(SearchLimits::toDepth(4).withRandRange(1));
    for (int i = 0; i < plies; ++i) {
        Score result(0);
        BestLine line;
        if (!game.play(player.chooseMove(game, result, line)))
            break;
    }
    return game;
}

// Arguments: variant, plies played from the start, search depth.
void BM_FixedDepth(benchmark::State& state)
{
    const Variant v = Variant(state.range(0));
    const Game start = position(v, int(state.range(1)));
    ComputerPlayer player(rulesOf(v));
    player.setLimits(SearchLimits::toDepth(int(state.range(2))).withRandRange(1));
    const thinkStatistic& st = player.statistic();
    qint64 nodes = 0;
    int perSearch = 0;
    for (auto _ : state) {
        Score result(0);
        BestLine line;
        benchmark::DoNotOptimize(player.chooseMove(start, result, line));
        perSearch = st.nodes;
        nodes += st.nodes;
    }
    state.counters["nodes"] = perSearch;
    state.counters["evaluations"] = st.evaluations;
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

// "5 sec/move" from the starting position: the depth of the last completed
// iteration, and the think time the statistics measured.
void BM_FiveSecondsPerMove(benchmark::State& state)
{
    const Variant v = Variant(state.range(0));
    ComputerPlayer player(rulesOf(v));
    levels::at(levels::Default)->apply(player);
    const thinkStatistic& st = player.statistic();
    int depth = 0;
    qint64 nodes = 0;
    Game start;
    start.start(rulesOf(v), sizeOf(v), false);
    for (auto _ : state) {
        Score result(0);
        BestLine line;
        benchmark::DoNotOptimize(player.chooseMove(start, result, line));
        depth = st.completedDepth;
        nodes += st.nodes;
    }
    state.counters["depth"] = depth;
    state.counters["maxply"] = st.maxPly;
    state.counters["think_ms"] = st.thinkTime;
    state.counters["nodes"] = st.nodes;
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_FixedDepth)
    ->ArgNames({"american", "plies", "depth"})
    ->ArgsProduct({{International10, American8}, {0, 12, 24}, {6, 7, 8}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FiveSecondsPerMove)
    ->ArgNames({"american"})
    ->Arg(International10)
    ->Arg(American8)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
