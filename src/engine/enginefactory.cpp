#include "enginefactory.h"

#include "amengine.h"
#include "intengine.h"
#include "polengine.h"

AbstractEngine* createEngine(Rules rules, board* b, int depthTenths, thinkStatistic* st, int size)
{
    switch (rules) {
    case Rules::American:
        return new AmEngine(b, depthTenths, st, size);
    case Rules::Polish:
        return new PolEngine(b, depthTenths, st, size);
    case Rules::International:
        break;
    }
    return new IntEngine(b, depthTenths, st, size);
}
