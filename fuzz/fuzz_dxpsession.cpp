// A DXP session fed whatever a peer might send, as follower or initiator: it
// must answer without crashing or hanging, and all it sends must parse.
#include "fuzzcheck.h"

#include "dxplink.h"
#include "dxpmessage.h"
#include "dxpsession.h"

namespace {

// The fuzz bytes cut into reads at 0xFE; 0xFD stands for a pause that a
// search's poll does not get past.
class FuzzLink : public DxpLink {
public:
    explicit FuzzLink(const QByteArray& bytes)
    {
        QByteArray chunk;
        for (char c : bytes) {
            if (uchar(c) == 0xFE || uchar(c) == 0xFD) {
                chunks << chunk;
                chunk.clear();
                if (uchar(c) == 0xFD)
                    chunks << QByteArray();
                continue;
            }
            chunk += c;
        }
        chunks << chunk;
    }
    bool read(QByteArray& data, int timeoutMs) override
    {
        if (!chunks.isEmpty() && chunks.first().isNull()) {
            if (timeoutMs == 0)
                return false;
            chunks.removeFirst();
        }
        if (chunks.isEmpty())
            return false;
        data += chunks.takeFirst();
        return true;
    }
    void write(const QByteArray& data) override { written += data; }
    bool isOpen() const override { return !chunks.isEmpty(); }

    QList<QByteArray> chunks;
    QByteArray written;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool follower = !(data[0] & 1);
    DxpConfig c;
    c.depth = 1 + ((data[0] >> 1) & 3);
    c.games = follower ? 0 : 1 + ((data[0] >> 3) & 3);
    FuzzLink link(fuzzBytes(data + 1, size - 1));
    {
        DxpSession s(c, [](const QString&) {}, [](const QString&) {});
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
