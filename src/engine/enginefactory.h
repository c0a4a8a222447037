#ifndef TAVELO_ENGINEFACTORY_H
#define TAVELO_ENGINEFACTORY_H

#include <QMetaType>

class AbstractEngine;
class board;
class thinkStatistic;

// The rule sets, numbered as the settings list them.
enum class Rules { International = 0, American = 1, Polish = 2 };
Q_DECLARE_METATYPE(Rules)

// False when index names no rule set.
bool rulesFromIndex(int index, Rules& rules);

// A new engine of the rule set on b; the caller owns it.
AbstractEngine* createEngine(Rules rules, board* b, int depthTenths, thinkStatistic* st, int size);

#endif
