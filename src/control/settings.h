#ifndef TAVELO_SETTINGS_H
#define TAVELO_SETTINGS_H

#include "game.h"
#include "levels.h"
#include "ruleset.h"

// What the settings dialog chooses, in one value: the controller keeps it and
// plays by it, the window shows it in the dialog and writes back what the
// user accepted. Nothing of it lives in a widget.
struct Settings {
    // Who plays which side, the items of the dialog's players box.
    enum Players { HumanComputer = 0, HumanHuman = 1, ComputerComputer = 2 };

    Rules rules = Rules::International;
    int size = Game::DefaultSize;
    int level = levels::Default;
    Players players = HumanComputer;
    bool giveAway = false;
};

#endif
