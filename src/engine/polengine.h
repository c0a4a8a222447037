#ifndef TAVELO_POLENGINE_H
#define TAVELO_POLENGINE_H

#include "intengine.h"

// Polish Traditional rules: the International game without the majority rule.
class PolEngine : public IntEngine {
public:
    PolEngine(board* position, int depthTenths, thinkStatistic* statistic, int size);

    const char* className() override { return "PolEngine"; }
    AbstractEngine* selfClone(board* b, int depthTenths, thinkStatistic* st, int size) override;
    void FillCaptureMoves() override;
};

#endif
