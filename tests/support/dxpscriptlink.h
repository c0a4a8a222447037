#ifndef TAVELO_DXPSCRIPTLINK_H
#define TAVELO_DXPSCRIPTLINK_H

#include "dxplink.h"

#include <QByteArray>
#include <QList>

#include <utility>

// A DXP link that hands out its bytes one chunk a read. Hold stands for a
// pause: a search's poll (timeout 0) sees nothing there, a waiting read goes
// past it. The link closes when the chunks run out; what the session writes is
// kept in `written`.
class ScriptLink : public DxpLink {
public:
    static inline const QByteArray Hold = "<hold>";

    explicit ScriptLink(QList<QByteArray> c) : chunks(std::move(c)) {}
    bool read(QByteArray& data, int timeoutMs) override
    {
        if (!chunks.isEmpty() && chunks.first() == Hold) {
            if (timeoutMs == 0)
                return false;
            chunks.removeFirst();
        }
        if (chunks.isEmpty())
            return false;
        data += chunks.takeFirst();
        return true;
    }
    bool write(const QByteArray& data) override
    {
        written += data;
        return true;
    }
    bool isOpen() const override { return !chunks.isEmpty(); }

    QList<QByteArray> chunks;
    QByteArray written;
};

#endif
