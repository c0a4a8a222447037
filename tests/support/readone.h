#ifndef TAVELO_READONE_H
#define TAVELO_READONE_H

#include "pdn.h"

#include <QList>
#include <QString>

// The one game of a test's PDN text; the test ends at once if it is not one.
inline pdn::Text readOne(const QString& text)
{
    QList<pdn::Text> games;
    QString error;
    if (!pdn::read(text, games, error) || games.size() != 1)
        qFatal("test PDN not one game: %s", qPrintable(error));
    return games.first();
}

#endif
