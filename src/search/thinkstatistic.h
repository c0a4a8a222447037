#ifndef TAVELO_THINKSTATISTIC_H
#define TAVELO_THINKSTATISTIC_H

#include <QtGlobal>

#include <functional>

// What governs the computer's thinking (the level's limit, the random range, the
// give-away flag, the time bank) and what measures it (the search counters).
// One instance is shared by every engine and clone of a game.
class thinkStatistic {
public:
    // A monotonic millisecond reading; replaceable so tests need not sleep.
    using Clock = std::function<qint64()>;

    // Whatever the bank holds, one move may use between these many milliseconds
    // per second of the time per move.
    static constexpr qint64 LimitFloorPerSecond = 700;
    static constexpr qint64 LimitCeilingPerSecond = 4000;

    thinkStatistic();
    ~thinkStatistic() = default;

    void clear();
    void newGame();
    void setReqTime(int seconds);
    int getReqTime() const { return reqTime; }
    void setReqDepth(int plies);
    int getReqDepth() const { return reqDepth; }

    int Estimate(int rootMoves);
    bool canTry(int rootMoves);
    void stop(int rootMoves);

    // Milliseconds since the last clear().
    qint64 elapsed() const;
    void setClock(Clock c);

    int evaluations = 0;
    int nodes = 0;
    int cutoffs = 0;
    int sacrificeCuts = 0;
    int hashHits = 0;
    float growth = 0.0f;
    int movesListed = 0;
    int maxPly = 0;
    int thinkTime = 0;
    int speed = 0;
    qint64 timeBank = 0;
    bool giveAway = false;
    int randRange = 0;
    int reqTime = 5;
    int lastTime = 0;
    int prevTime = 0;
    int reqDepth = -1;

private:
    Clock clock;
    qint64 started = 0;
};

#endif
