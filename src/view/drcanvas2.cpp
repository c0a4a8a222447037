#include "drcanvas2.h"
