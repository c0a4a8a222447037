#include "dxpmessage.h"

#include <QtTest>

namespace {

// What a message says, in one line, for comparing.
QString describe(const DxpMessage& m)
{
    QString s(QLatin1Char(char(m.type)));
    switch (m.type) {
    case DxpMessage::GameReq:
        s += QStringLiteral(" v%1 '%2' %3 %4/%5").arg(m.version).arg(QString::fromLatin1(m.name))
                 .arg(m.whiteFollower ? "W" : "Z").arg(m.minutes).arg(m.moves);
        if (m.setUp)
            s += QStringLiteral(" %1 %2").arg(m.whiteToMove ? "W" : "Z", QString::fromLatin1(m.squares));
        break;
    case DxpMessage::GameAcc:
        s += QStringLiteral(" '%1' %2").arg(QString::fromLatin1(m.name)).arg(m.code);
        break;
    case DxpMessage::Move:
        s += QStringLiteral(" %1s %2-%3").arg(m.seconds).arg(m.from).arg(m.to);
        for (int t : m.taken)
            s += QStringLiteral(" x%1").arg(t);
        break;
    case DxpMessage::GameEnd:
        s += QStringLiteral(" %1 %2").arg(m.reason).arg(m.stop);
        break;
    case DxpMessage::Chat:
        s += QStringLiteral(" '%1'").arg(QString::fromLatin1(m.text));
        break;
    case DxpMessage::BackReq:
        s += QStringLiteral(" %1 %2").arg(m.moveNumber).arg(m.whiteToMove ? "W" : "Z");
        break;
    case DxpMessage::BackAcc:
        s += QStringLiteral(" %1").arg(m.code);
        break;
    }
    return s;
}

QByteArray nul(const char* text)
{
    return QByteArray(text) + '\0';
}

const QByteArray StartSquares = QByteArray(20, 'z') + QByteArray(10, 'e') + QByteArray(20, 'w');

// Everything the decoder gives for a stream fed in pieces of `chunk` bytes.
QStringList decodeAll(const QByteArray& stream, int chunk)
{
    DxpDecoder d;
    QStringList got;
    for (int i = 0; i < stream.size(); i += chunk) {
        d.feed(stream.mid(i, chunk));
        DxpMessage m;
        QString error;
        for (DxpDecoder::Status s; (s = d.next(m, error)) != DxpDecoder::NeedMore;)
            got << (s == DxpDecoder::Message ? describe(m) : QStringLiteral("error: ") + error);
    }
    return got;
}

} // namespace

class tst_dxpmessage : public QObject {
    Q_OBJECT

private slots:
    void messages_data();
    void messages();
    void clamped();
    void splitAndJoined();
    void malformed_data();
    void malformed();
    void otherVersion();
    void overLong();
};

void tst_dxpmessage::messages_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("meaning");
    DxpMessage req = DxpMessage::gameReq("Tavelo", false, 5, 75);
    QTest::newRow("GAMEREQ") << encodeDxp(req) << "R v1 'Tavelo' Z 5/75";
    req.setUp = true;
    req.whiteToMove = false;
    req.squares = StartSquares;
    QTest::newRow("GAMEREQ set-up") << encodeDxp(req) << "R v1 'Tavelo' Z 5/75 Z " + QString::fromLatin1(StartSquares);
    QTest::newRow("GAMEACC") << encodeDxp(DxpMessage::gameAcc("Peer engine 1.0", 0)) << "A 'Peer engine 1.0' 0";
    QTest::newRow("MOVE") << encodeDxp(DxpMessage::move(3, 32, 28, {})) << "M 3s 32-28";
    QTest::newRow("MOVE capture") << encodeDxp(DxpMessage::move(1234, 26, 8, {21, 17, 12}))
                                  << "M 1234s 26-8 x21 x17 x12";
    QTest::newRow("GAMEEND") << encodeDxp(DxpMessage::gameEnd(DxpMessage::IWin, 1)) << "E 3 1";
    QTest::newRow("CHAT") << encodeDxp(DxpMessage::chat("good luck")) << "C 'good luck'";
    QTest::newRow("CHAT empty") << encodeDxp(DxpMessage::chat("")) << "C ''";
    DxpMessage back;
    back.type = DxpMessage::BackReq;
    back.moveNumber = 12;
    back.whiteToMove = false;
    QTest::newRow("BACKREQ") << encodeDxp(back) << "B 12 Z";
    QTest::newRow("BACKACC") << encodeDxp(DxpMessage::backAcc(1)) << "K 1";
    // As another engine sends them, byte for byte.
    QTest::newRow("their GAMEREQ") << "R01" + QByteArray("Peer").leftJustified(32, ' ') + "W010050A" + '\0'
                                   << "R v1 'Peer' W 10/50";
    QTest::newRow("their MOVE") << nul("M00151914021009") << "M 15s 19-14 x10 x9";
    QTest::newRow("their GAMEACC") << nul("APeer                            2") << "A 'Peer' 2";
}

// Each message encodes to its fixed-width fields and reads back as it was.
void tst_dxpmessage::messages()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, meaning);
    QVERIFY(bytes.endsWith('\0'));
    DxpMessage m;
    QString error;
    QVERIFY2(parseDxp(bytes.chopped(1), m, error), qPrintable(error));
    QCOMPARE(describe(m), meaning);
    QCOMPARE(encodeDxp(m), bytes);
}

// The writer keeps every field in its width: what is sent always reads back.
void tst_dxpmessage::clamped()
{
    QCOMPARE(encodeDxp(DxpMessage::gameReq("A name of more than thirty-two characters", true, 1000, -1)),
             nul("R01A name of more than thirty-two cW999000A"));
    QCOMPARE(encodeDxp(DxpMessage::gameAcc("tab\there", 0)), nul("Atab?here                        0"));
    QCOMPARE(encodeDxp(DxpMessage::move(10000, 5, 46, {})), nul("M9999054600"));
    QCOMPARE(encodeDxp(DxpMessage::chat(QByteArray("a\0b\nc", 5))), nul("Ca?b?c"));
    const QByteArray longChat = encodeDxp(DxpMessage::chat(QByteArray(2000, 'x')));
    QCOMPARE(longChat.size(), DxpDecoder::MaxMessage + 1);
    QCOMPARE(decodeAll(longChat, longChat.size()).size(), 1);
    QVERIFY(!decodeAll(longChat, longChat.size()).first().startsWith("error"));
}

// A read may hold part of a message, several, or a message and a part.
void tst_dxpmessage::splitAndJoined()
{
    const QByteArray stream = encodeDxp(DxpMessage::gameReq("Tavelo", true, 5, 75)) + encodeDxp(DxpMessage::chat("hi"))
                              + encodeDxp(DxpMessage::move(0, 32, 28, {})) + encodeDxp(DxpMessage::chat(""))
                              + encodeDxp(DxpMessage::gameEnd(2, 0));
    const QStringList expected = {"R v1 'Tavelo' W 5/75", "C 'hi'", "M 0s 32-28", "C ''", "E 2 0"};
    for (int chunk : {1, 2, 3, 7, 44, 45, int(stream.size())})
        QCOMPARE(decodeAll(stream, chunk), expected);
}

void tst_dxpmessage::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes"); // without the NUL
    QTest::addColumn<QString>("error");
    const QByteArray name = QByteArray("Peer").leftJustified(32, ' ');
    QTest::newRow("empty") << QByteArray() << "an empty message";
    QTest::newRow("unknown type") << QByteArray("X12") << "unknown message type 'X'";
    QTest::newRow("lower case type") << QByteArray("m0003322800") << "unknown message type 'm'";
    QTest::newRow("control byte") << QByteArray("M0003322800\n") << "not printable ASCII";
    QTest::newRow("high byte") << QByteArray("E2\xe9") << "not printable ASCII";
    QTest::newRow("GAMEREQ version") << QByteArray("R1") << "the version is not two digits";
    QTest::newRow("GAMEREQ short") << "R01" + name + "W005075" << "not 43 or 94";
    QTest::newRow("GAMEREQ colour") << "R01" + name + "B005075A" << "colour is W or Z";
    QTest::newRow("GAMEREQ minutes") << "R01" + name + "W0 5075A" << "three digits";
    QTest::newRow("GAMEREQ sign") << "R01" + name + "W-05075A" << "three digits";
    QTest::newRow("GAMEREQ start") << "R01" + name + "W005075C" << "the position is A";
    QTest::newRow("GAMEREQ A and more") << "R01" + name + "W005075A" + "W" + StartSquares << "nothing follows A";
    QTest::newRow("GAMEREQ to move") << "R01" + name + "W005075BX" + StartSquares << "colour to move";
    QTest::newRow("GAMEREQ square") << "R01" + name + "W005075BW" + StartSquares.left(49) + "k"
                                    << "square 50 is 'k'";
    QTest::newRow("GAMEREQ squares short") << "R01" + name + "W005075BW" + StartSquares.left(49) << "not 43 or 94";
    QTest::newRow("GAMEACC short") << "A" + name << "GAMEACC: 33 bytes";
    QTest::newRow("GAMEACC code") << "A" + name + "y" << "acceptance code";
    QTest::newRow("MOVE short") << QByteArray("M00033228") << "fewer than 11";
    QTest::newRow("MOVE time") << QByteArray("M00a3322800") << "four digits";
    QTest::newRow("MOVE from 0") << QByteArray("M0003002800") << "square 0 is not on the board";
    QTest::newRow("MOVE to 51") << QByteArray("M0003325100") << "square 51 is not on the board";
    QTest::newRow("MOVE count") << QByteArray("M00032822" "21") << "more than 20";
    QTest::newRow("MOVE fewer taken") << QByteArray("M000328220223") << "13 bytes for 2 pieces taken, not 15";
    QTest::newRow("MOVE more taken") << QByteArray("M00032822012317") << "15 bytes for 1 pieces taken, not 13";
    QTest::newRow("MOVE taken 0") << QByteArray("M0003282202" "00" "23") << "taken square '00'";
    QTest::newRow("MOVE taken 99") << QByteArray("M000328220199") << "taken square '99'";
    QTest::newRow("MOVE taken twice") << QByteArray("M0003281702" "22" "22") << "square 22 taken twice";
    QTest::newRow("GAMEEND reason") << QByteArray("E40") << "reason is 0 to 3";
    QTest::newRow("GAMEEND stop") << QByteArray("E12") << "stop code 0 or 1";
    QTest::newRow("GAMEEND long") << QByteArray("E100") << "GAMEEND: 4 bytes";
    QTest::newRow("BACKREQ colour") << QByteArray("B012w") << "three digits and W or Z";
    QTest::newRow("BACKREQ short") << QByteArray("B12W") << "BACKREQ: 4 bytes";
    QTest::newRow("BACKACC long") << QByteArray("K10") << "BACKACC: 3 bytes";
}

void tst_dxpmessage::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    DxpMessage m;
    QString why;
    QVERIFY(!parseDxp(bytes, m, why));
    QVERIFY2(why.contains(error), qPrintable(why));
    // In a stream, the bad message is dropped and the next one read.
    QCOMPARE(decodeAll(bytes + '\0' + encodeDxp(DxpMessage::gameEnd(0, 0)), 5),
             (QStringList{"error: " + why, "E 0 0"}));
}

// A request of another version is read as far as its version: enough to refuse it.
void tst_dxpmessage::otherVersion()
{
    DxpMessage m;
    QString error;
    QVERIFY(parseDxp("R02 whatever follows", m, error));
    QCOMPARE(m.type, DxpMessage::GameReq);
    QCOMPARE(m.version, 2);
}

// A message without its NUL is dropped as soon as it is too long to be one,
// and whatever follows it up to the next NUL as well: memory stays bounded.
void tst_dxpmessage::overLong()
{
    DxpDecoder d;
    DxpMessage m;
    QString error;
    d.feed(QByteArray(DxpDecoder::MaxMessage, 'C'));
    QCOMPARE(d.next(m, error), DxpDecoder::NeedMore);
    d.feed("C");
    QCOMPARE(d.next(m, error), DxpDecoder::Error);
    QVERIFY2(error.contains("longer than 512"), qPrintable(error));
    for (int i = 0; i < 100; ++i) {
        d.feed(QByteArray(10000, 'z'));
        QCOMPARE(d.next(m, error), DxpDecoder::NeedMore);
    }
    d.feed(QByteArray("tail") + '\0' + encodeDxp(DxpMessage::chat("next")));
    QCOMPARE(d.next(m, error), DxpDecoder::Message);
    QCOMPARE(describe(m), QString("C 'next'"));
    QCOMPARE(d.next(m, error), DxpDecoder::NeedMore);

    // Whole but too long, in one read.
    QCOMPARE(decodeAll("C" + QByteArray(DxpDecoder::MaxMessage, 'x') + '\0' + encodeDxp(DxpMessage::backAcc(1)),
                       100000),
             (QStringList{"error: a message longer than 512 bytes", "K 1"}));
}

QTEST_GUILESS_MAIN(tst_dxpmessage)
#include "tst_dxpmessage.moc"
