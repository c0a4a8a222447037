#ifndef TAVELO_ENGINEFACTORY_H
#define TAVELO_ENGINEFACTORY_H

#include "ruleset.h"

class AbstractEngine;
class board;
class thinkStatistic;

// A new engine of the rule set on b; the caller owns it.
AbstractEngine* createEngine(Rules rules, board* b, int depthTenths, thinkStatistic* st, int size);

#endif
