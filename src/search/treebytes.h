#ifndef TAVELO_TREEBYTES_H
#define TAVELO_TREEBYTES_H

#include "moves.h"
#include "position.h"

#include <QtGlobal>

// What one listed position costs while the search keeps it, by the measure
// its memory ceiling has always used: the position with its node and list
// blocks (356 bytes), 152 bytes for each move the list's storage has room for,
// and the squares of long capture paths outside the move. An estimate, but a
// deterministic one: the same search keeps the same tree and stops keeping at
// the same node, so the ceiling cuts every search where it always did.
//
// The list's room is that of a list that reserved 16 moves and then grew as
// the listing wrote: one move at a time for captures and a king's moves,
// the steps of the men before a king (or all of them) at once.
qint64 treeBytes(const Position& p, const Moves& list, int written);

#endif
