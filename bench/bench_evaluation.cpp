// The cost of one evaluation as the master player calls it: the game's (with,
// in the late phase, the passage analysis) against the learned one, over the
// same quiet positions of random games, for each board that has weights.

#include "evaluation.h"
#include "heuristic.h"
#include "learnedevaluation.h"
#include "movegen.h"
#include "position.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

enum class Stage { Any, Late };

// Quiet positions of random games from the start, the same on every run.
std::vector<Position> positions(Rules rules, int size, Stage stage)
{
    std::vector<Position> out;
    const MoveGenerator generator(rules);
    std::mt19937 draw(5);
    Moves moves;
    while (out.size() < 4096) {
        Position p = Position::start(size);
        for (int ply = 0; ply < 200; ++ply) {
            generator.list(p, moves);
            if (moves.isEmpty())
                break;
            if (!moves[0].isCapture() && (stage == Stage::Any || p.isGambit()))
                out.push_back(p);
            MoveGenerator::play(p, moves[int(draw() % unsigned(moves.size()))]);
        }
    }
    out.resize(4096);
    return out;
}

// As the master search's Worker::evaluate does it, with the table of the position's own phase.
void gameEvaluation(benchmark::State& state, Rules rules, int size, Stage stage)
{
    const std::vector<Position> ps = positions(rules, size, stage);
    Evaluation early(rules), late(rules);
    early.prepare(size, false);
    late.prepare(size, true);
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = ps[i++ & 4095];
        int v = 0;
        if (!p.isGambit()) {
            v = early.materialScore(p, nullptr);
        } else {
            heuristic h;
            bool white = false;
            bool black = false;
            const int freedom = heuristic::FreedomWeight * h.passages(p, white, black);
            v = late.materialScore(p, white || black ? &h : nullptr) + (p.whiteToMove ? freedom : -freedom);
        }
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

void learnedEvaluation(benchmark::State& state, Rules rules, int size, Stage stage)
{
    const LearnedEvaluation* e = LearnedEvaluation::builtIn(rules, size);
    if (!e) {
        state.SkipWithError("no weights built in");
        return;
    }
    const std::vector<Position> ps = positions(rules, size, stage);
    size_t i = 0;
    for (auto _ : state) {
        const int v = e->score(ps[i++ & 4095]);
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK_CAPTURE(gameEvaluation, international, Rules::International, 10, Stage::Any);
BENCHMARK_CAPTURE(learnedEvaluation, international, Rules::International, 10, Stage::Any);
BENCHMARK_CAPTURE(gameEvaluation, international_late, Rules::International, 10, Stage::Late);
BENCHMARK_CAPTURE(learnedEvaluation, international_late, Rules::International, 10, Stage::Late);
BENCHMARK_CAPTURE(gameEvaluation, american, Rules::American, 8, Stage::Any);
BENCHMARK_CAPTURE(learnedEvaluation, american, Rules::American, 8, Stage::Any);
BENCHMARK_CAPTURE(gameEvaluation, american_late, Rules::American, 8, Stage::Late);
BENCHMARK_CAPTURE(learnedEvaluation, american_late, Rules::American, 8, Stage::Late);

BENCHMARK_MAIN();
