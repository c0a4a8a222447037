#ifndef TAVELO_LEVELS_H
#define TAVELO_LEVELS_H

#include "searchlimits.h"

class ComputerPlayer;

// The computer's levels, in the order of the settings' list: the game, the match
// tool and the Hub engine read the one table.
struct Level {
    const char* name;
    SearchLimits limits; // a depth or a time per move, and the random range
    bool master;         // played by the master engine, not the levels' search

    // Sets the limits and the engine that plays the level.
    void apply(ComputerPlayer& player) const;
};

namespace levels {

constexpr int Count = 9;
constexpr int Default = 3; // "5 sec/move"
constexpr int Master = 8;  // "Master (5 sec/move)"

// Null when the index is outside the table.
const Level* at(int index);

// An out-of-range level falls back to this: 5 seconds a move, no random term.
constexpr SearchLimits Fallback = SearchLimits::perMove(5000).withRandRange(1);

// The master player's threads where nothing else says: one a core, up to
// ComputerPlayer::MaxThreads.
int defaultThreads();

} // namespace levels

#endif
