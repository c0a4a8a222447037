#include "learnedevaluation.h"

#include "learnedweights.h"
#include "score.h"
#include "uiseam.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// A block's squares as bits above its lower-left one: two squares of each of
// its four columns, which lie one bit apart in the layout of squareset.h, at
// bits 0, 7, 13 and 20. The state's digit k is the square of bit k of the
// packed 8 bits.
constexpr int BlockSide = 4;

// Both colours' 8 bits at once: the block's 22 bits of each side side by side
// in one word, White's low, Black's from bit 32, packed in the same steps;
// no bit of one half reaches the other's byte.
constexpr int BlockBits = 22;
constexpr quint64 BlockMask = (quint64(1) << BlockBits) - 1;

inline quint64 packBoth(quint64 white, quint64 black, int base)
{
    const quint64 x = ((white >> base) & BlockMask) | (((black >> base) & BlockMask) << 32);
    constexpr quint64 Twice = (quint64(1) << 32) | 1;
    return (x & 0x3 * Twice) | ((x >> 5) & 0xC * Twice) | ((x >> 9) & 0x30 * Twice) | ((x >> 14) & 0xC0 * Twice);
}

// Eight bits read as eight base-3 digits of 0 or 1, in their order and in
// the reverse order; a state's half turn.
struct Ternary {
    quint16 of[2][256];
    quint16 mirror[LearnedEvaluation::PatternStates];
};

// The half turn maps a block's square k to square 7 - k of the turned block,
// and swaps the colours.
constexpr Ternary ternary()
{
    Ternary t{};
    for (int b = 0; b < 256; ++b) {
        int v = 0, r = 0;
        for (int k = LearnedEvaluation::PatternSquares - 1; k >= 0; --k) {
            v = 3 * v + ((b >> k) & 1);
            r = 3 * r + ((b >> (LearnedEvaluation::PatternSquares - 1 - k)) & 1);
        }
        t.of[0][b] = quint16(v);
        t.of[1][b] = quint16(r);
    }
    for (int s = 0; s < LearnedEvaluation::PatternStates; ++s) {
        int digits[LearnedEvaluation::PatternSquares] = {};
        for (int k = 0, r = s; k < LearnedEvaluation::PatternSquares; ++k, r /= 3)
            digits[k] = r % 3;
        int m = 0;
        for (int k = LearnedEvaluation::PatternSquares - 1; k >= 0; --k) {
            const int d = digits[LearnedEvaluation::PatternSquares - 1 - k];
            m = 3 * m + (d == 0 ? 0 : 3 - d);
        }
        t.mirror[s] = quint16(m);
    }
    return t;
}

constexpr Ternary States = ternary();

// The state of a block, or for a turned block the state of the block it is
// the turn of: its squares in reverse order, the colours swapped.
template <bool Turned>
inline int stateOf(quint64 white, quint64 black, int base)
{
    const quint16* digits = States.of[Turned];
    const quint64 both = packBoth(white, black, base);
    const int w = int(both & 0xFF), b = int(both >> 32);
    return Turned ? digits[b] + 2 * digits[w] : digits[w] + 2 * digits[b];
}

quint32 fnv1a(const char* data, qsizetype n)
{
    quint32 h = 2166136261u;
    for (qsizetype i = 0; i < n; ++i)
        h = (h ^ quint8(data[i])) * 16777619u;
    return h;
}

// The squares' dense numbers, row by row from White's side: the half turn
// of square j is squareCount - 1 - j.
int denseSquare(int x, int y, int size)
{
    return y * (size / 2) + x / 2;
}

const int HeaderWords = 5; // magic, version, rules, size, count

} // namespace

bool LearnedEvaluation::usable(int size)
{
    // A board of more than ten columns does not fit the 64-bit words the score reads.
    return size >= 6 && size <= 10 && size % 2 == 0;
}

LearnedEvaluation::LearnedEvaluation(Rules rules, int size) : ruleSet(rules), boardSize(size)
{
    if (!usable(size))
        return;
    squareCount = size * size / 2;
    startPieces = Position::start(size).pieceCount();
    // Step 1. The blocks, and which of them stores the table of a pair turned
    // into each other: the first one met.
    const int last = size - BlockSide;
    for (int a = 0; a <= last; a += 2)
        for (int b = 0; b <= last; b += 2) {
            Block k;
            k.base = squares::bit(a, b);
            const int ta = last - a, tb = last - b;
            k.self = ta == a && tb == b;
            const bool first = a < ta || (a == ta && b <= tb);
            if (first) {
                k.table = tableCount++;
                k.mirrored = false;
            } else {
                const int turned = (ta / 2) * (last / 2 + 1) + tb / 2;
                k.table = blocks[size_t(turned)].table;
                k.mirrored = true;
            }
            blocks.push_back(k);
        }
    std::stable_partition(blocks.begin(), blocks.end(), [](const Block& k) { return !k.mirrored; });
    plainBlocks = size_t(std::count_if(blocks.begin(), blocks.end(), [](const Block& k) { return !k.mirrored; }));
    for (int i = 0; i < 128; ++i)
        squareOfBit[i] = -1;
    for (int x = 0; x < size; ++x)
        for (int y = x % 2; y < size; y += 2)
            squareOfBit[squares::bit(x, y)] = static_cast<signed char>(denseSquare(x, y, size));
    for (int x = 0; x < size / 2; ++x)
        for (int y = x % 2; y < size; y += 2)
            leftSquares |= quint64(squares::at(x, y));
    stored.assign(size_t(parameterCount()), 0);
    build();
}

int LearnedEvaluation::parameterCount() const
{
    return termBase() + TermCount * Phases;
}

// Step 2. The tables the score reads, from the stored weights: a turned block
// reads its table's turned state with the sign turned, a block that is its
// own turn the difference of the two halves, so that every state and its
// turn score opposite however the weights were made. One table a pair keeps
// them small enough for the cache.
void LearnedEvaluation::build()
{
    if (squareCount == 0)
        return;
    const Ternary& t = States;
    patterns.assign(size_t(tableCount) * PatternStates, Pair{0, 0});
    auto weight = [&](int table, int s, Phase ph) {
        return int(stored[size_t((table * PatternStates + s) * Phases + ph)]);
    };
    for (const Block& b : blocks) {
        if (b.mirrored)
            continue;
        for (int s = 0; s < PatternStates; ++s) {
            Pair& p = patterns[size_t(b.table * PatternStates + s)];
            const int m = t.mirror[s];
            for (int ph = 0; ph < Phases; ++ph) {
                const int v = b.self ? (weight(b.table, s, Phase(ph)) - weight(b.table, m, Phase(ph))) / 2
                                     : weight(b.table, s, Phase(ph));
                (ph == Middle ? p.middle : p.end) = qint16(v);
            }
        }
    }
    for (std::vector<Pair>& side : kings)
        side.assign(128, Pair{0, 0});
    for (int i = 0; i < 128; ++i) {
        const int j = squareOfBit[i];
        if (j < 0)
            continue;
        const int turned = squareCount - 1 - j;
        auto at = [&](int sq, Phase ph) { return stored[size_t(kingBase() + sq * Phases + ph)]; };
        kings[0][size_t(i)] = Pair{at(j, Middle), at(j, End)};
        kings[1][size_t(i)] = Pair{qint16(-at(turned, Middle)), qint16(-at(turned, End))};
    }
    for (int term = 0; term < TermCount; ++term)
        terms[term] = Pair{stored[size_t(termParameter(Term(term), Middle))],
                           stored[size_t(termParameter(Term(term), End))]};
}

void LearnedEvaluation::termCounts(quint64 whiteMen, quint64 blackMen, quint64 whiteKings, quint64 blackKings,
                                   int* count) const
{
    const int wk = squares::popCount(whiteKings), bk = squares::popCount(blackKings);
    const int wm = squares::popCount(whiteMen), bm = squares::popCount(blackMen);
    count[Men] = wm - bm;
    count[FirstKing] = (wk > 0) - (bk > 0);
    count[FurtherKings] = std::max(wk - 1, 0) - std::max(bk - 1, 0);
    // The half turn takes White's left half to Black's right one: the
    // unevenness of each side is the same seen from either.
    count[Balance] = std::abs(2 * squares::popCount(whiteMen & leftSquares) - wm)
                     - std::abs(2 * squares::popCount(blackMen & leftSquares) - bm);
}

// The score: every block's state looked up from the men's words, the kings
// looked up by square, the terms counted; the two sums blended by the
// pieces on the board.
int LearnedEvaluation::score(const Position& p) const
{
    const quint64 kingSet = quint64(p.kings);
    const quint64 white = quint64(p.white);
    const quint64 black = quint64(p.black);
    const quint64 whiteMen = white & ~kingSet;
    const quint64 blackMen = black & ~kingSet;
    int middle = 0;
    int end = 0;
    // The blocks that read their own table first, then the turned ones.
    const Pair* table = patterns.data();
    for (size_t k = 0; k < plainBlocks; ++k) {
        const Block& b = blocks[k];
        const Pair& w = table[b.table * PatternStates + stateOf<false>(whiteMen, blackMen, b.base)];
        middle += w.middle;
        end += w.end;
    }
    for (size_t k = plainBlocks; k < blocks.size(); ++k) {
        const Block& b = blocks[k];
        const Pair& w = table[b.table * PatternStates + stateOf<true>(whiteMen, blackMen, b.base)];
        middle -= w.middle;
        end -= w.end;
    }
    const quint64 whiteKings = white & kingSet;
    const quint64 blackKings = black & kingSet;
    if (kingSet) {
        for (quint64 s = whiteKings; s; s &= s - 1) {
            const Pair& w = kings[0][size_t(__builtin_ctzll(s))];
            middle += w.middle;
            end += w.end;
        }
        for (quint64 s = blackKings; s; s &= s - 1) {
            const Pair& w = kings[1][size_t(__builtin_ctzll(s))];
            middle += w.middle;
            end += w.end;
        }
    }
    int count[TermCount];
    termCounts(whiteMen, blackMen, whiteKings, blackKings, count);
    for (int term = 0; term < TermCount; ++term) {
        middle += count[term] * terms[term].middle;
        end += count[term] * terms[term].end;
    }
    const int pieces = std::min(squares::popCount(white | black), startPieces);
    // Truncation toward zero keeps the score of the turned position exactly opposite.
    const int v = (middle * pieces + end * (startPieces - pieces)) / startPieces;
    const int bounded = std::clamp(v, -Score::DecidedBound / 2, Score::DecidedBound / 2);
    return p.whiteToMove ? bounded : -bounded;
}

void LearnedEvaluation::features(const Position& p, std::vector<Feature>& out) const
{
    out.clear();
    if (squareCount == 0)
        return;
    const quint64 kingSet = quint64(p.kings);
    const quint64 whiteMen = quint64(p.white) & ~kingSet;
    const quint64 blackMen = quint64(p.black) & ~kingSet;
    const int pieces = std::min(p.pieceCount(), startPieces);
    const float share[Phases] = {float(pieces) / float(startPieces),
                                 float(startPieces - pieces) / float(startPieces)};
    auto add = [&](int first, float factor) {
        for (int ph = 0; ph < Phases; ++ph)
            if (share[ph] != 0.0f)
                out.push_back(Feature{first + ph, factor * share[ph]});
    };
    const Ternary& t = States;
    for (const Block& b : blocks) {
        const int s = b.mirrored ? stateOf<true>(whiteMen, blackMen, b.base) : stateOf<false>(whiteMen, blackMen, b.base);
        const int m = t.mirror[s];
        const int first = b.table * PatternStates;
        if (b.self) {
            if (s != m) {
                add((first + s) * Phases, 0.5f);
                add((first + m) * Phases, -0.5f);
            }
        } else {
            add((first + s) * Phases, b.mirrored ? -1.0f : 1.0f);
        }
    }
    const quint64 whiteKings = quint64(p.white) & kingSet;
    const quint64 blackKings = quint64(p.black) & kingSet;
    for (quint64 s = whiteKings; s; s &= s - 1)
        add(kingBase() + squareOfBit[__builtin_ctzll(s)] * Phases, 1.0f);
    for (quint64 s = blackKings; s; s &= s - 1)
        add(kingBase() + (squareCount - 1 - squareOfBit[__builtin_ctzll(s)]) * Phases, -1.0f);
    int count[TermCount];
    termCounts(whiteMen, blackMen, whiteKings, blackKings, count);
    for (int term = 0; term < TermCount; ++term)
        if (count[term] != 0)
            add(termParameter(Term(term), Middle), float(count[term]));
}

void LearnedEvaluation::setParameters(const std::vector<double>& values)
{
    for (size_t i = 0; i < stored.size() && i < values.size(); ++i)
        stored[i] = qint16(std::clamp<long>(std::lround(values[i]), -WeightLimit, WeightLimit));
    build();
}

std::vector<double> LearnedEvaluation::parameters() const
{
    return std::vector<double>(stored.begin(), stored.end());
}

QByteArray LearnedEvaluation::save() const
{
    QByteArray out;
    auto word = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    out.append(Magic, 4);
    word(Version);
    word(quint32(ruleSet));
    word(quint32(boardSize));
    word(quint32(stored.size()));
    for (qint16 v : stored) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    }
    word(fnv1a(out.constData(), out.size()));
    return out;
}

bool LearnedEvaluation::load(const QByteArray& bytes, QString& error)
{
    if (squareCount == 0) {
        error = QStringLiteral("no layout for a board of %1 squares").arg(boardSize);
        return false;
    }
    const qsizetype expected = qsizetype(HeaderWords * 4 + stored.size() * 2 + 4);
    if (bytes.size() != expected) {
        error = QStringLiteral("%1 bytes where %2 were expected").arg(bytes.size()).arg(expected);
        return false;
    }
    const char* d = bytes.constData();
    auto word = [&](int i) { return qFromLittleEndian<quint32>(d + 4 * i); };
    if (std::memcmp(d, Magic, 4) != 0) {
        error = QStringLiteral("not a weights file");
        return false;
    }
    if (word(1) != Version) {
        error = QStringLiteral("version %1 where %2 was expected").arg(word(1)).arg(Version);
        return false;
    }
    if (word(2) != quint32(ruleSet) || word(3) != quint32(boardSize) || word(4) != quint32(stored.size())) {
        error = QStringLiteral("made for another rule set, board or layout");
        return false;
    }
    if (qFromLittleEndian<quint32>(d + expected - 4) != fnv1a(d, expected - 4)) {
        error = QStringLiteral("the checksum does not match");
        return false;
    }
    for (size_t i = 0; i < stored.size(); ++i) {
        const qint16 v = qFromLittleEndian<qint16>(d + HeaderWords * 4 + 2 * qsizetype(i));
        if (std::abs(int(v)) > WeightLimit) {
            error = QStringLiteral("a weight beyond %1").arg(WeightLimit);
            return false;
        }
        stored[i] = v;
    }
    build();
    return true;
}

std::unique_ptr<LearnedEvaluation> LearnedEvaluation::fromBytes(const QByteArray& bytes, Rules rules, int size,
                                                                 QString& error)
{
    auto e = std::make_unique<LearnedEvaluation>(rules, size);
    if (!e->load(bytes, error))
        return nullptr;
    return e;
}

std::unique_ptr<LearnedEvaluation> LearnedEvaluation::checked(const QByteArray& bytes, Rules rules, int size)
{
    QString error;
    std::unique_ptr<LearnedEvaluation> e = LearnedEvaluation::fromBytes(bytes, rules, size, error);
    if (!e)
        uiWarning(QStringLiteral("LearnedEvaluation"),
                  QStringLiteral("The master player's weights for %1 on %2 squares are damaged (%3): it plays "
                                 "with the game's evaluation.")
                      .arg(QString::fromLatin1(::ruleSet(rules).name))
                      .arg(size)
                      .arg(error));
    return e;
}

namespace {

// Loaded once, on first use; damaged weights are said once and then play as none.
std::unique_ptr<LearnedEvaluation> loadBuiltIn(Rules rules, int size)
{
    const QByteArray bytes = learnedweights::data(rules, size);
    return bytes.isEmpty() ? nullptr : LearnedEvaluation::checked(bytes, rules, size);
}

} // namespace

const LearnedEvaluation* LearnedEvaluation::builtIn(Rules rules, int size)
{
    // Each read on its first use only, so that one rule set's damage is said
    // to those who play it.
    if (rules == Rules::International && size == 10) {
        static const std::unique_ptr<const LearnedEvaluation> international = loadBuiltIn(rules, size);
        return international.get();
    }
    if (rules == Rules::American && size == 8) {
        static const std::unique_ptr<const LearnedEvaluation> american = loadBuiltIn(rules, size);
        return american.get();
    }
    return nullptr;
}
