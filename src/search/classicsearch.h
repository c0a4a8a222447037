#ifndef TAVELO_CLASSICSEARCH_H
#define TAVELO_CLASSICSEARCH_H

#include "bestline.h"
#include "hashtable.h"
#include "limitcheck.h"
#include "moves.h"
#include "position.h"
#include "score.h"
#include "searchgame.h"
#include "searchlimits.h"
#include "thinkstatistic.h"

#include <atomic>
#include <functional>
#include <memory>
#include <random>
#include <vector>

class heuristic;

// The game's levels' search: iterative deepening over a fail-soft negamax
// with depth in tenths of a ply, selective extensions and reductions, and a
// transposition table that serves one iteration. Everything it uses belongs
// to it (the table, the stop flag, the random term, the event count), so
// searches on several threads do not meet.
class ClassicSearch {
public:
    static constexpr int PlyTenths = 10;

    ClassicSearch(SearchGame& game, thinkStatistic& statistic);
    ~ClassicSearch();
    ClassicSearch(const ClassicSearch&) = delete;
    ClassicSearch& operator=(const ClassicSearch&) = delete;

    // The limits of the searches to come beside the statistic's level: the
    // node budget, the ceiling, whether a timed search deepens from one ply.
    void setLimits(const SearchLimits& l) { limits = l; }
    // The give-away game: the side left without a move wins.
    void setGiveAway(bool on) { giveAway = on; }

    // The move chosen for p: its index in the listing of p, -1 when p has no move.
    int chooseMove(const Position& p, Score& result, BestLine& line);
    // BREAK: safe from any thread and from within processEvents.
    void breakThinking() { stop = true; }

    // Called on the first node and then every EventInterval nodes, and once
    // the move is chosen (beep); by default the UI seam's.
    std::function<void()> processEvents;
    std::function<void()> beep;

private:
    struct Node;
    // One move of a listed position with what the search keeps of it.
    struct Entry {
        Move move;
        int index = 0; // in the listing
        int score = 0;
        int reduction = 0;
        std::unique_ptr<Node> child;
    };
    struct Node {
        Position position;
        int depthTenths = PlyTenths;
        std::vector<Entry> entries;
        // The entries are those of an earlier position: the node is not listed.
        bool stale = false;
        int horizon() const { return depthTenths / PlyTenths; }
    };

    // The alpha-beta node (alphabeta.cpp); the entry of the best move or null.
    Entry* search(Node& node, int ply, Score& best, Score alpha, Score parentAlpha, BestLine& line,
                  bool keyKnown, unsigned int key);
    bool list(Node& node, int ply);
    bool quietNodeResult(Node& node, int ply, int moveCount, Score& best, Score& alpha, Score& parentAlpha);
    void searchChild(Node& node, Entry& move, int ply, int childBudget, Score& cur, const Score& alpha,
                     const Score& parentAlpha, BestLine& childLine);
    bool canScore(const Node& node, int ply, int moveCount) const;
    bool senseLessSacryfice(const Node& node, Score& alpha, Score& parentAlpha, int& material);
    int materialScore(const Position& p, const heuristic* h);
    void store(const Position& p, bool keyKnown, unsigned int key, int score, int entryAlpha, int parentAlpha);
    bool canUseHT(const Position& child, unsigned int key, int childAlpha, int childParentAlpha, Score& cur);
    static void depthUpdate(std::vector<Entry>& list);
    static void updatePoints(const Node& node, Score& best);

    // The driver (movechoice.cpp).
    struct Iteration;
    Entry* fixTime(Node& root, Score& result, BestLine& line);
    Entry* fixDepth(Node& root, Score& result, BestLine& line);
    bool start(Node& root, Score& result);
    bool runIteration(Node& root, Score& cur, Score& result, Iteration& kept);
    Entry* refuse(Node& root);
    Entry* finish(Node& root, Iteration& kept, BestLine& line);
    bool favouriteMove(const Node& root) const;
    void events();
    void chime();

    SearchGame& game;
    thinkStatistic& statistic;
    SearchLimits limits;
    LimitCheck limitCheck;
    bool giveAway = false;
    hashTable table;
    std::atomic<bool> stop{false};
    bool gambit = false;
    int absHorizon = -1;
    int eventLoop = 0;
    std::minstd_rand random;
    // Below the kept plies a child lives for its own search only: one node
    // per ply, reused for every such child.
    std::vector<std::unique_ptr<Node>> scratch;
    // The line each ply's children fill.
    std::vector<std::unique_ptr<BestLine>> lines;
};

#endif
