#ifndef TAVELO_DXPOPTIONS_H
#define TAVELO_DXPOPTIONS_H

#include "dxpsession.h"

#include <QHostAddress>
#include <QString>
#include <QStringList>

struct DxpOptions {
    bool follower = false;
    quint16 port = 0;            // --listen PORT (0: any free port) or the port of --connect
    QHostAddress bind{QHostAddress::LocalHost};
    QString host;                // --connect
    DxpConfig config;
    bool help = false;
};

// The arguments after the program's name. False with a one-line reason on bad input.
bool parseDxpArgs(const QStringList& args, DxpOptions& out, QString& error);

extern const char* const DxpUsage;

#endif
