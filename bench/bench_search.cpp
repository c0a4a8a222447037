// The search's speed: fixed-depth searches whose node counts are the search's
// signature (any change to the search shows in them), and the depth that the
// "5 sec/move" level reaches from the starting position.

#include "abstractengine.h"
#include "board.h"
#include "enginefactory.h"
#include "hashtable.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

enum Variant { International10, American8 };

std::unique_ptr<AbstractEngine> makeEngine(Variant v, board* b, thinkStatistic* st)
{
    return std::unique_ptr<AbstractEngine>(
        createEngine(v == American8 ? Rules::American : Rules::International, b, 1, st, v == American8 ? 8 : 10));
}

int sizeOf(Variant v)
{
    return v == American8 ? 8 : 10;
}

// One move choice as the game makes it, with everything a game sets up.
struct Searcher {
    explicit Searcher(Variant v) : variant(v), sqv(sizeOf(v), false)
    {
        AbstractEngine::pHT = &HT;
        AbstractEngine::pSQV = &sqv;
    }

    LegalMove* choose(AbstractEngine& e, Score& result)
    {
        XY::B_SIZE = sizeOf(variant);
        AbstractEngine::pSQV = &sqv;
        BestLine line;
        return e.getBestMove(result, line);
    }

    Variant variant;
    SquaresValue sqv;
    thinkStatistic st;
};

// Middle-game positions: the engine's own play at 4 plies without a random
// term from the starting position, so they are the same on every run.
board position(Variant v, int plies)
{
    board b(sizeOf(v));
    Searcher s(v);
    s.st.randRange = 1;
    s.st.setReqDepth(4);
    for (int i = 0; i < plies; ++i) {
        auto e = makeEngine(v, &b, &s.st);
        Score result(0, 0);
        LegalMove* m = s.choose(*e, result);
        if (!m)
            break;
        board next = b;
        e->makeMove(&next, m);
        e.reset();
        b = next;
    }
    return b;
}

// Arguments: variant, plies played from the start, search depth.
void BM_FixedDepth(benchmark::State& state)
{
    const Variant v = Variant(state.range(0));
    const board start = position(v, int(state.range(1)));
    Searcher s(v);
    s.st.randRange = 1;
    s.st.setReqDepth(int(state.range(2)));
    qint64 nodes = 0;
    int perSearch = 0;
    for (auto _ : state) {
        board b = start;
        auto e = makeEngine(v, &b, &s.st);
        Score result(0, 0);
        benchmark::DoNotOptimize(s.choose(*e, result));
        perSearch = s.st.nodes;
        nodes += s.st.nodes;
    }
    state.counters["nodes"] = perSearch;
    state.counters["evaluations"] = s.st.evaluations;
    state.counters["nodes/s"] = benchmark::Counter(double(nodes), benchmark::Counter::kIsRate);
}

// "5 sec/move" from the starting position: the depth of the last completed
// iteration, and the think time the statistics measured.
void BM_FiveSecondsPerMove(benchmark::State& state)
{
    const Variant v = Variant(state.range(0));
    Searcher s(v);
    s.st.randRange = 5;
    s.st.setReqTime(5);
    int depth = 0;
    qint64 nodes = 0;
    for (auto _ : state) {
        board b(sizeOf(v));
        auto e = makeEngine(v, &b, &s.st);
        Score result(0, 0);
        benchmark::DoNotOptimize(s.choose(*e, result));
        // The driver leaves the depth of the iteration that ended the thinking.
        depth = e->depthTenths / 10;
        nodes += s.st.nodes;
    }
    state.counters["depth"] = depth;
    state.counters["maxply"] = s.st.maxPly;
    state.counters["think_ms"] = s.st.thinkTime;
    state.counters["nodes"] = s.st.nodes;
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
