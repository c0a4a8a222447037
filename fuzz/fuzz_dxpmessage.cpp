// The DXP codec: a message that parses is encoded back to the same bytes (a
// chat to its printable form), and the stream decoder cuts the same messages
// from the bytes whichever way the reads split them.
#include "fuzzcheck.h"

#include "dxpmessage.h"

namespace {

QString describe(DxpDecoder::Status s, const DxpMessage& m)
{
    if (s == DxpDecoder::Error)
        return QStringLiteral("error");
    return QString(QLatin1Char(char(m.type))) + QString::fromLatin1(encodeDxp(m).toHex());
}

QStringList decodeAll(DxpDecoder& d)
{
    QStringList out;
    DxpMessage m;
    QString error;
    for (DxpDecoder::Status s; (s = d.next(m, error)) != DxpDecoder::NeedMore;) {
        FUZZ_CHECK(s != DxpDecoder::Error || !error.isEmpty(), QString());
        out << describe(s, m);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    // One message, as the decoder hands it over: the bytes before a NUL.
    const QByteArray body = bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    DxpMessage m;
    QString error;
    if (!parseDxp(body, m, error)) {
        FUZZ_CHECK(!error.isEmpty(), QString::fromLatin1(body.toHex()));
    } else if (m.type != DxpMessage::GameReq || m.version == DxpMessage::Version) {
        const QByteArray encoded = encodeDxp(m);
        FUZZ_CHECK(encoded.endsWith('\0') && encoded.indexOf('\0') == encoded.size() - 1, QString());
        if (m.type == DxpMessage::Chat)
            FUZZ_CHECK(encoded.chopped(1) == "C" + printableDxp(body.mid(1)).toLatin1().left(DxpDecoder::MaxMessage - 1),
                       QString::fromLatin1(body.toHex()));
        else
            FUZZ_CHECK(encoded.chopped(1) == body, QString::fromLatin1(body.toHex()) + " -> "
                                                       + QString::fromLatin1(encoded.toHex()));
        DxpMessage again;
        FUZZ_CHECK(parseDxp(encoded.chopped(1), again, error), error);
        FUZZ_CHECK(encodeDxp(again) == encoded, QString());
    }

    // The whole stream at once, then in reads of the lengths the bytes give.
    DxpDecoder whole;
    whole.feed(bytes);
    const QStringList all = decodeAll(whole);
    DxpDecoder split;
    QStringList parts;
    for (int i = 0; i < bytes.size();) {
        const int n = 1 + (uchar(bytes[i]) * 7) % 97;
        split.feed(bytes.mid(i, n));
        i += n;
        parts += decodeAll(split);
    }
    FUZZ_CHECK(parts == all, parts.join(u' ') + " / " + all.join(u' '));
    return 0;
}
