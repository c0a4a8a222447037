// The readers of the tools' input files, fed streams far longer than their
// limits: a stream of zeros (one endless line) and one line repeated.
#include "linereader.h"
#include "pdngamereader.h"

#include <QBuffer>
#include <QIODevice>
#include <QtTest>

namespace {

// `total` bytes of `pattern` over and over, made as they are read: the
// test's own memory stays flat however long the stream.
class Stream : public QIODevice {
public:
    Stream(QByteArray pattern, qint64 total) : pattern(std::move(pattern)), total(total) { open(ReadOnly); }
    bool isSequential() const override { return true; }
    qint64 given = 0;

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = std::min(max, total - given);
        for (qint64 i = 0; i < n; ++i)
            data[i] = pattern[int((given + i) % pattern.size())];
        given += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray pattern;
    qint64 total;
};

} // namespace

class tst_readers : public QObject {
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void zeros();
    void games_data();
    void games();
};

void tst_readers::lines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("read"); // "!" for a line too long
    QTest::newRow("plain") << QByteArray("a\nbb\n\nccc") << QStringList{"a", "bb", "", "ccc"};
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("at the limit") << QByteArray(16, 'x') + "\nz\n" << QStringList{QString(16, u'x'), "z"};
    QTest::newRow("past the limit") << QByteArray(17, 'x') + "\nz\n" << QStringList{"!", "z"};
    QTest::newRow("long last line") << QByteArray("a\n") + QByteArray(40, 'x') << QStringList{"a", "!"};
    QTest::newRow("empty") << QByteArray() << QStringList();
}

// A line past the limit is reported with its number and passed over to its end.
void tst_readers::lines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, read);
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LineReader r(&buffer, 16);
    QStringList got;
    QByteArray line;
    for (LineReader::Read k; (k = r.next(line)) != LineReader::Read::End;) {
        QVERIFY(k != LineReader::Read::Failed);
        got << (k == LineReader::Read::TooLong ? QStringLiteral("!") : QString::fromUtf8(line));
        QCOMPARE(r.lineNumber(), got.size());
    }
    QCOMPARE(got, read);
}

// Endless zeros are one line: reported once, then read to their end in
// the reader's own bounded memory; a line repeated is read line by line.
void tst_readers::zeros()
{
    Stream zeros(QByteArray(1, '\0'), qint64(64) << 20);
    LineReader r(&zeros, 4096);
    QByteArray line;
    QCOMPARE(r.next(line), LineReader::Read::TooLong);
    QCOMPARE(r.lineNumber(), 1);
    QCOMPARE(r.next(line), LineReader::Read::End);
    QCOMPARE(zeros.given, qint64(64) << 20);

    const QByteArray fen("W:W31-50:B1-20\n");
    Stream repeated(fen, fen.size() * 100000);
    LineReader each(&repeated, 4096);
    int n = 0;
    while (each.next(line) == LineReader::Read::Line) {
        QCOMPARE(line, fen.chopped(1));
        ++n;
    }
    QCOMPARE(n, 100000);
}

void tst_readers::games_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("games"); // first line, then the text; "!" and its line for one too long
    const QByteArray a = "[Event \"a\"]\n[White \"x [y]\"]\n\n1. 32-28 19-23 2-0\n";
    const QByteArray b = "[Event \"b\"]\n1. 31-27 {a comment\n[Event \"not a tag\"]\n} 17-21 *\n";
    QTest::newRow("two games") << a + "\n" + b << QStringList{"1", QString::fromUtf8(a + "\n"), "6", QString::fromUtf8(b)};
    QTest::newRow("blank lines first") << "\n\n" + a << QStringList{"3", QString::fromUtf8(a)};
    QTest::newRow("a game too long, the next read")
        << a + "[Event \"c\"]\n" + QByteArray(30, '1') + "\n" + QByteArray(30, '2') + "\n" + b
        << QStringList{"1", QString::fromUtf8(a), "!5", "7", "8", QString::fromUtf8(b)};
    // The comment the long line opens is never seen: the next tag starts the next game.
    QTest::newRow("a line too long") << a + QByteArray(200, '{') + "\n" + b
                                     << QStringList{"!1", "5", "6", QString::fromUtf8(b)};
    QTest::newRow("tags only") << QByteArray("[Event \"a\"]\n[Site \"b\"]\n") << QStringList{"1", "[Event \"a\"]\n[Site \"b\"]\n"};
}

// Each game's text apart, with where it starts; a game past the limit is
// passed over whole, and the one after it read.
void tst_readers::games()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, games);
    QBuffer buffer(&text);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    PdnGameReader r(&buffer, 64);
    QStringList got;
    PdnGameReader::Game g;
    for (PdnGameReader::Read k; (k = r.next(g)) != PdnGameReader::Read::End;) {
        QVERIFY(k != PdnGameReader::Read::Failed);
        if (k == PdnGameReader::Read::TooLong) {
            got << QStringLiteral("!%1").arg(g.firstLine) << QString::number(r.grewAt());
            continue;
        }
        got << QString::number(g.firstLine) << g.text;
    }
    QCOMPARE(got, games);
}

QTEST_GUILESS_MAIN(tst_readers)
#include "tst_readers.moc"
