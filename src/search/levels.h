#ifndef TAVELO_LEVELS_H
#define TAVELO_LEVELS_H

class ComputerPlayer;
class thinkStatistic;

// The computer's levels, in the order of the settings' list: the game, the match
// tool and the Hub engine read the one table.
struct Level {
    const char* name;
    int seconds;   // time per move; 0 for a depth level
    int plies;     // depth per move of a depth level
    int randRange; // range of the evaluation's random term
    bool master;   // played by the master engine, not the levels' search

    // Sets the limit and the random range.
    void apply(thinkStatistic& st) const;
    // The same, and the engine that plays the level.
    void apply(ComputerPlayer& player) const;
};

namespace levels {

// "infinite (until break)": a time per move no search ever reaches.
constexpr int InfiniteSeconds = 99999999;

constexpr int Count = 9;
constexpr int Default = 3; // "5 sec/move"
constexpr int Master = 8;  // "Master (5 sec/move)"

// Null when the index is outside the table.
const Level* at(int index);

// An out-of-range level falls back to this time per move and random range.
constexpr int FallbackSeconds = 5;
constexpr int FallbackRandRange = 1;

// The master player's threads where nothing else says: one a core, up to
// ComputerPlayer::MaxThreads.
int defaultThreads();

} // namespace levels

#endif
