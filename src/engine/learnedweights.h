#ifndef TAVELO_LEARNEDWEIGHTS_H
#define TAVELO_LEARNEDWEIGHTS_H

#include "ruleset.h"

#include <QByteArray>

// The weights files of data/ as the build found them, built into the program
// so that it plays the same from any folder (made by cmake/embedweights.cmake).
namespace learnedweights {

// The bytes of the file for a rule set and board, empty when there is none.
QByteArray data(Rules rules, int size);

} // namespace learnedweights

#endif
