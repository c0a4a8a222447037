#ifndef TAVELO_POSITIONCHECK_H
#define TAVELO_POSITIONCHECK_H

#include "board.h"

#include <QString>

// Why a position given from outside cannot be played (a man on the row where
// it would have been crowned), or an empty string. Squares are named as
// notation.h numbers them.
QString checkStartPosition(const board& b);

#endif
