// A DXP session fed whatever a peer might send, as follower or initiator: it
// must answer without crashing or hanging, and all it sends must parse.
#include "fuzzcheck.h"

#include "dxplink.h"
#include "dxpmessage.h"
#include "dxpscriptlink.h"
#include "dxpsession.h"

namespace {

// The fuzz bytes cut into reads at 0xFE; 0xFD stands for a pause that a
// search's poll does not get past.
QList<QByteArray> chunksOf(const QByteArray& bytes)
{
    QList<QByteArray> chunks;
    QByteArray chunk;
    for (char c : bytes) {
        if (uchar(c) == 0xFE || uchar(c) == 0xFD) {
            chunks << chunk;
            chunk.clear();
            if (uchar(c) == 0xFD)
                chunks << ScriptLink::Hold;
            continue;
        }
        chunk += c;
    }
    chunks << chunk;
    return chunks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool follower = !(data[0] & 1);
    DxpConfig c;
    c.depth = 1 + ((data[0] >> 1) & 3);
    c.games = follower ? 0 : 1 + ((data[0] >> 3) & 3);
    ScriptLink link(chunksOf(fuzzBytes(data + 1, size - 1)));
    {
        DxpSession s(c, [](const QString&) { return true; }, [](const QString&) {});
        if (follower)
            s.serve(&link);
        else
            s.runMatch(&link);
    }
    DxpDecoder d;
    d.feed(link.written);
    DxpMessage m;
    QString error;
    for (DxpDecoder::Status st; (st = d.next(m, error)) != DxpDecoder::NeedMore;)
        FUZZ_CHECK(st == DxpDecoder::Message, error);
    return 0;
}
