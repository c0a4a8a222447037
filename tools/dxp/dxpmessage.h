#ifndef TAVELO_DXPMESSAGE_H
#define TAVELO_DXPMESSAGE_H

#include <QByteArray>
#include <QList>
#include <QString>

// One message of the DamExchange protocol. Every message is ASCII with
// fixed-width fields, numbers padded with zeros, and ends with a NUL byte:
//   R  GAMEREQ  version (2), initiator's name (32), follower's colour (W/Z),
//               minutes (3), moves (3), A for the start position or B, the
//               colour to move and 50 squares (e, w, z, W, Z)
//   A  GAMEACC  follower's name (32), acceptance code (0 accepted, 1 refused
//               for this version, 2 refused)
//   M  MOVE     seconds (4), from (2), to (2), pieces taken (2), each square taken (2)
//   E  GAMEEND  reason (0 unknown, 1 I lose, 2 draw, 3 I win), stop code (0 another
//               game welcome, 1 no more games)
//   C  CHAT     free text
//   B  BACKREQ  move number (3), colour to move
//   K  BACKACC  code (0 accepted, 1 not supported)
// Only the fields of the message's type are meaningful.
struct DxpMessage {
    enum Type : char {
        GameReq = 'R',
        GameAcc = 'A',
        Move = 'M',
        GameEnd = 'E',
        Chat = 'C',
        BackReq = 'B',
        BackAcc = 'K'
    };
    enum EndReason { Unknown = 0, ILose = 1, Draw = 2, IWin = 3 };
    enum AcceptCode { Accepted = 0, RefusedVersion = 1, Refused = 2 };

    static constexpr int Version = 1;
    static constexpr int NameWidth = 32;
    static constexpr int Squares = 50;
    static constexpr int MaxTaken = 20; // a side has no more pieces than that to lose

    Type type = Chat;
    int version = Version;    // GAMEREQ
    QByteArray name;          // GAMEREQ, GAMEACC: without the blanks that pad it
    bool whiteFollower = true; // GAMEREQ: the follower plays White
    int minutes = 0;          // GAMEREQ
    int moves = 0;            // GAMEREQ
    bool setUp = false;       // GAMEREQ: a position follows
    bool whiteToMove = true;  // GAMEREQ (set-up), BACKREQ
    QByteArray squares;       // GAMEREQ (set-up): 50 of e, w, z, W, Z
    int code = 0;             // GAMEACC, BACKACC
    int seconds = 0;          // MOVE
    int from = 0;             // MOVE
    int to = 0;               // MOVE
    QList<int> taken;         // MOVE
    int reason = Unknown;     // GAMEEND
    int stop = 0;             // GAMEEND
    QByteArray text;          // CHAT
    int moveNumber = 0;       // BACKREQ

    static DxpMessage gameReq(const QByteArray& name, bool whiteFollower, int minutes, int moves);
    static DxpMessage gameAcc(const QByteArray& name, int code);
    static DxpMessage move(int seconds, int from, int to, const QList<int>& taken);
    static DxpMessage gameEnd(int reason, int stop);
    static DxpMessage chat(const QByteArray& text);
    static DxpMessage backAcc(int code);
};

// The message's bytes, NUL included. Fields out of their range are clamped to
// it and names cut to their width: what is sent always parses.
QByteArray encodeDxp(const DxpMessage& m);

// Reads one message without its NUL. False with the reason when it is not a
// well-formed message: an unknown type, a wrong length, a field that is not
// its digits or letters, a number or a square out of range. A GAMEREQ of
// another version is read as far as its version, for the refusal.
bool parseDxp(const QByteArray& bytes, DxpMessage& m, QString& error);

// Cuts a stream into messages at the NUL bytes. A read may hold part of a
// message or several; bytes are kept only up to the longest message allowed,
// so a peer that never sends a NUL cannot fill the memory.
class DxpDecoder {
public:
    static constexpr int MaxMessage = 512; // bytes before the NUL

    enum Status { NeedMore, Message, Error };

    void feed(const QByteArray& bytes);
    // The next message of what was fed. Error: a message was dropped, the
    // reason is in `error`, and the bytes after it are read on.
    Status next(DxpMessage& m, QString& error);
    void clear();

private:
    QByteArray buffer;
    bool discarding = false; // inside an over-long message, up to its NUL
};

// Text of a peer's made safe to print: printable ASCII, anything else as '?'.
QString printableDxp(const QByteArray& bytes);

#endif
