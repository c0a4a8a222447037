#ifndef TAVELO_DRCANVAS2_H
#define TAVELO_DRCANVAS2_H

#include "drcanvas.h"

// The controller's canvas type; it adds nothing to DrCanvas.
class DrCanvas2 : public DrCanvas {
    Q_OBJECT
public:
    explicit DrCanvas2(boardMetrics* m, QObject* parent = nullptr) : DrCanvas(m, parent) {}
};

#endif
