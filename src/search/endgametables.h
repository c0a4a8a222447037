#ifndef TAVELO_ENDGAMETABLES_H
#define TAVELO_ENDGAMETABLES_H

#include "position.h"
#include "ruleset.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The exact result of every position with few pieces, for one rule set, board
// size and game (ordinary or give-away), worked out backwards from the ends:
// first every position whose moves all leave the table (captures, crownings)
// or that has none, then, ply by ply, every position one quiet move before
// one already decided. The counting draw rules are not in the tables: a
// position they call won is won with best play and no counting, in the number
// of plies they give, which the search weighs against the rules' counts.
//
// One byte a position; a set of tables is kept in the user's cache folder
// once built, and read back whole if it is intact. The cache is a regular
// file or nothing: whatever else is at its path is left alone.
class EndgameTables {
public:
    struct Result {
        enum Kind { Draw, Win, Loss } kind = Draw;
        // Plies to the end with best play: the winner's quickest, the loser's longest.
        int plies = 0;
    };

    // The most plies a result keeps; a longer one keeps its kind and this.
    static constexpr int MaxPlies = 126;
    // The most pieces a set may hold: a signature of five on the 12-square
    // board still numbers its positions within 31 bits.
    static constexpr int MaxPieces = 5;

    EndgameTables(Rules rules, int size, bool giveAway, int pieces);
    ~EndgameTables();
    EndgameTables(const EndgameTables&) = delete;
    EndgameTables& operator=(const EndgameTables&) = delete;

    // The most pieces of both sides together that the tables hold on a board
    // of this size: as many as build within a minute on two cores.
    static int defaultPieces(int size);
    // Where built tables are kept: $XDG_CACHE_HOME/tavelo, else ~/.cache/tavelo.
    static QString cacheFolder();

    // Reads the tables from the cache folder or, when they are not there or
    // not intact, builds them on this many threads and writes them there.
    // False when cancel() stopped it; the tables are then not usable.
    bool make(int threads);
    // Builds them without the cache.
    bool build(int threads);
    // Asks make() or build() to stop soon, from any thread.
    void cancel() { cancelled = true; }
    bool ready() const { return isReady.load(std::memory_order_acquire); }
    // Whether the last make() read the tables instead of building them.
    bool fromCache() const { return readFromCache; }

    int pieces() const { return maxPieces; }
    // The result of p for its side to move; false when p has more pieces than
    // the tables hold, or a side none, or the tables are not ready.
    bool probe(const Position& p, Result& result) const;

    QString fileName() const;

    // The process's tables for one rule set, size and game, shared by every
    // player: the first call starts make() on a thread of its own (two build
    // threads), later ones return the same set, ready or not.
    static std::shared_ptr<EndgameTables> shared(Rules rules, int size, bool giveAway);
    // Waits up to ms milliseconds (or, with ms < 0, until it is done) for the
    // tables to be ready, or until stop() says to give up.
    bool waitReady(qint64 ms, const std::function<bool()>& stop = nullptr) const;

private:
    struct Signature;

    Rules rules;
    int size;
    bool giveAway;
    int maxPieces;
    std::vector<Signature> signatures;
    std::vector<int> byCounts;
    std::atomic<bool> isReady{false};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> gaveUp{false}; // make() or build() returned false
    bool readFromCache = false;
    bool cacheRefused = false; // something other than a file is at the cache's path

    int countsIndex(int wm, int wk, int bm, int bk) const;
    const Signature* signatureOf(const Position& p) const;
    // The byte of p, which sig holds.
    quint8 valueOf(const Signature& sig, const Position& p) const;
    bool buildSignature(Signature& s);
    bool read();
    void write() const;
    quint64 checksum() const;
};

#endif
