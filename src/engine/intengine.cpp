#include "intengine.h"

#include "cellset.h"
#include "heuristic.h"
#include "score.h"
#include "squaresvalue.h"
#include "thinkstatistic.h"
#include "uiseam.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The generators bound squares by the size of the game being played.
inline bool onBoard(int x, int y)
{
    return unsigned(x) < unsigned(XY::B_SIZE) && unsigned(y) < unsigned(XY::B_SIZE);
}

// Strictly inside the board: only such a piece has a square behind it on every diagonal.
inline bool inner(int x, int y)
{
    return x > 0 && x < XY::B_SIZE - 1 && y > 0 && y < XY::B_SIZE - 1;
}

constexpr int MaxLevel = 25;
constexpr int KingValue = 2800;
constexpr int KingValueLate = 3200;
constexpr int FurtherKingValue = 2100;
constexpr int ProtectionValue = 5;
// Room for the moves of most positions: a new clone's list then grows at most once.
constexpr int ListReserve = 16;

// The whole columns below each count, every row of the table.
constexpr CellSet Columns[MaxBoardSize + 1] = {
    CellSet::rect(0, MaxBoardSize),  CellSet::rect(1, MaxBoardSize),  CellSet::rect(2, MaxBoardSize),
    CellSet::rect(3, MaxBoardSize),  CellSet::rect(4, MaxBoardSize),  CellSet::rect(5, MaxBoardSize),
    CellSet::rect(6, MaxBoardSize),  CellSet::rect(7, MaxBoardSize),  CellSet::rect(8, MaxBoardSize),
    CellSet::rect(9, MaxBoardSize),  CellSet::rect(10, MaxBoardSize), CellSet::rect(11, MaxBoardSize),
    CellSet::rect(12, MaxBoardSize)};

} // namespace

IntEngine::IntEngine(board* b, int depth, thinkStatistic* st, int n) : AbstractEngine(b, depth, st, n)
{
}

AbstractEngine* IntEngine::selfClone(board* b, int depth, thinkStatistic* st, int n)
{
    return new IntEngine(b, depth, st, n);
}

// Captures are compulsory: quiet moves are listed only when no capture exists.
bool IntEngine::FillMoveList()
{
    freeChildren();
    // The moves of the last fill stay until a listing replaces them: the quiet
    // listing writes over them in place, the capture listing clears them first.
    staleList = true;
    if (moveList.capacity() == 0)
        moveList.reserve(ListReserve);
    sidesRead = false;
    FillCaptureMoves();
    if (staleList || moveList.isEmpty()) {
        if (!sidesRead)
            sides.read(position, size);
        listQuietMoves(&moveList, position, sides);
        staleList = false;
    }
    return moveList.isEmpty();
}

bool IntEngine::FillNotCapturingMoveList(MoveList* list, board* b)
{
    list->clear();
    FillNormalMoves(list, b);
    return !list->isEmpty();
}

// The listing never looks beyond the board or the bounds of the game played.
// Only the bits it uses are read, each column with one load; the rows past the
// table's 12 are dropped once per word. An occupied cell holds a piece of one
// colour, so the other side's pieces are the cells neither empty nor the side's
// own; at worst that takes in a cell the capture test need not see, and the test
// is loose anyway.
void IntEngine::Sides::read(const board* b, int n)
{
    const int columns = std::max(n, XY::B_SIZE);
    const int ownBit = b->whiteToMove ? 2 : 3; // CellWhite or CellBlack
#if defined(__SSE2__)
    const __m128i ownShift = _mm_cvtsi32_si128(7 - ownBit);
#endif
    constexpr quint64 Rows = CellSet::rect(4, MaxBoardSize).w[0];
    for (int k = 0; k < CellSet::Words; ++k) {
        quint64 ow = 0, mn = 0, mk = 0, em = 0;
        for (int j = 0; j < 4; ++j) {
            const int x = 4 * k + j;
            if (x >= columns)
                break;
            const int at = CellSet::ColumnBits * j;
#if defined(__SSE2__)
            const __m128i v = columnBytes(*b, x);
            auto bits = [](__m128i m) { return quint64(unsigned(_mm_movemask_epi8(m))); };
            ow |= bits(_mm_sll_epi16(v, ownShift)) << at;
            mn |= bits(_mm_slli_epi16(v, 7 - 0)) << at;
            mk |= bits(_mm_slli_epi16(v, 7 - 5)) << at;
            em |= bits(_mm_cmpeq_epi8(v, _mm_setzero_si128())) << at;
#else
            for (int y = 0; y < MaxBoardSize; ++y) {
                const quint64 c = b->cells[x][y];
                ow |= ((c >> ownBit) & 1u) << (at + y);
                mn |= (c & 1u) << (at + y);
                mk |= ((c >> 5) & 1u) << (at + y);
                em |= quint64(c == 0) << (at + y);
            }
#endif
        }
        own.w[k] = ow & Inside[n].w[k];
        enemy.w[k] = ~(ow | em) & Columns[columns].w[k];
        men.w[k] = mn & own.w[k];
        marks.w[k] = mk & Rows;
        empty.w[k] = em & Rows;
    }
}

void IntEngine::FillNormalMoves(MoveList* list, board* b)
{
    Sides s;
    s.read(b, size);
    listQuietMoves(list, b, s);
}

// A man steps onto a free square diagonally ahead, as genNManMove lists it: a
// shift of the free cells tells it for all the men at once (men step alike in
// every rule set). The moves are listed piece by piece, in
// the listing order; steps are gathered without a branch on whether a man can
// step and added to the list together, at the next king (whose moves come in
// between) or at the end.
void IntEngine::listQuietMoves(MoveList* list, board* b, const Sides& s)
{
    const bool white = b->whiteToMove;
    const int leftward = white ? CellSet::UpLeft : CellSet::DownLeft;
    const int rightward = white ? CellSet::UpRight : CellSet::DownRight;
    const CellSet free = s.empty & Inside[XY::B_SIZE];
    // Written out per side, so that every shift is by a constant.
    const CellSet left = s.men & (white ? free.shifted(-CellSet::UpLeft) : free.shifted(-CellSet::DownLeft));
    const CellSet right = s.men & (white ? free.shifted(-CellSet::UpRight) : free.shifted(-CellSet::DownRight));
    const CellSet stepping = left | right;

    // Every man records whether it had a step: only those whose mark is wrong change.
    (s.men & (stepping ^ s.marks)).forEach([b](int i) {
        b->cells[CellSet::column(i)][CellSet::row(i)] ^= CellQuietMark;
    });

    // Plain numbers: a step is written before it is read, so the buffer needs
    // no initialisation.
    struct Step {
        int from;
        int to;
    };
    Step steps[2 * MaxBoardSize * MaxBoardSize + 2];
    int count = 0;
    auto listSteps = [list, &steps, &count]() {
        if (count == 0)
            return;
        LegalMove* m = grow(list, count);
        for (int k = 0; k < count; ++k) {
            XYArray& path = m[k].path;
            path.resize(2);
            path[0] = XY(CellSet::column(steps[k].from), CellSet::row(steps[k].from));
            path[1] = XY(CellSet::column(steps[k].to), CellSet::row(steps[k].to));
        }
        count = 0;
    };
    auto stepsOf = [&](int i) {
        steps[count] = {i, i + leftward};
        count += int(left.has(i));
        steps[count] = {i, i + rightward};
        count += int(right.has(i));
    };

    const CellSet kings = s.own & ~s.men;
    if (kings.isEmpty()) {
        // Men only: the list takes its length once and every step is written
        // over one of its moves, word by word with the sets in registers.
        const int total = left.count() + right.count();
        list->resize(total);
        if (total == 0)
            return;
        LegalMove* m = list->data();
        auto square = [](int i) { return XY(CellSet::column(i), CellSet::row(i)); };
        for (int k = 0; k < CellSet::Words; ++k) {
            const quint64 l = left.w[k];
            const quint64 r = right.w[k];
            for (quint64 bits = l | r; bits; bits &= bits - 1) {
                const int bit = int(qCountTrailingZeroBits(bits));
                const int i = 64 * k + bit;
                const XY from = square(i);
                if ((l >> bit) & 1)
                    writeStep(m++, from, square(i + leftward));
                if ((r >> bit) & 1)
                    writeStep(m++, from, square(i + rightward));
            }
        }
        return;
    }
    list->clear();
    (s.own & (stepping | kings)).forEach([&](int i) {
        if (!kings.has(i))
            return stepsOf(i);
        listSteps();
        const XY from(CellSet::column(i), CellSet::row(i));
        genNKingMove(from, b->cells[from.x][from.y], list, b);
    });
    listSteps();
}

void IntEngine::genNManMove(XY from, int code, MoveList* list, board* b)
{
    if (!(code & CellMan))
        return;
    const int n = XY::B_SIZE;
    const int y = from.y + (b->whiteToMove ? 1 : -1);
    const bool row = unsigned(y) < unsigned(n);
    const bool left = row && from.x >= 1 && b->cells[from.x - 1][y] == 0;
    const bool right = row && from.x + 1 < n && b->cells[from.x + 1][y] == 0;
    if (left)
        list->emplaceBack(from, XY(from.x - 1, y));
    if (right)
        list->emplaceBack(from, XY(from.x + 1, y));
    unsigned char& cell = b->cells[from.x][from.y];
    if (left || right)
        cell |= CellQuietMark;
    else
        cell &= ~CellQuietMark;
}

void IntEngine::genNKingMove(XY from, int, MoveList* list, board* b)
{
    for (const XY& step : jmpInter) {
        XY to(from.x + step.x, from.y + step.y);
        while (onBoard(to.x, to.y) && b->cells[to.x][to.y] == 0) {
            list->emplaceBack(from, to);
            to.x += step.x;
            to.y += step.y;
        }
    }
}

// Lists every complete capture of the side to move, piece by piece in the
// listing order; the caller decides which of them the rules keep.
void IntEngine::listCaptures()
{
    board* const b = position;
    Sides& s = sides;
    s.read(b, size);
    sidesRead = true;
    // A man jumps an enemy piece diagonally next to it onto the free square
    // behind: the men for which no direction offers both are skipped. The test
    // is loose (a taken mark or the edge of a smaller game stops a jump it lets
    // through); the generator decides. Every king is tried.
    CellSet jumping{};
    for (const int d : {CellSet::UpRight, CellSet::DownRight, CellSet::DownLeft, CellSet::UpLeft})
        jumping = jumping | (s.enemy.shifted(-d) & s.empty.shifted(-2 * d));
    const CellSet todo = (s.own & ~s.men) | (s.men & jumping);
    if (todo.isEmpty())
        return;
    if (staleList) {
        moveList.clear(); // keeps the storage for the next fill
        staleList = false;
    }
    LegalMove m;
    todo.forEach([&](int i) {
        const XY from(CellSet::column(i), CellSet::row(i));
        m.taken.clear();
        m.insPath(from, 0);
        if (s.men.has(i))
            genCapManMove(from, b, 1, &m);
        else
            genCapKingMove(from, b, 1, &m);
    });
}

void IntEngine::FillCaptureMoves()
{
    listCaptures();
    leaveMaxCapture();
}

// The majority rule: only the captures that take the most pieces stay.
void IntEngine::leaveMaxCapture()
{
    // Most positions have no capture, and a single one is its own majority.
    if (staleList || moveList.size() < 2)
        return;
    int most = 0;
    int least = 0;
    for (const LegalMove& m : std::as_const(moveList)) {
        const int n = m.taken.size();
        if (n > most)
            most = n;
        if (least == 0 || n < least)
            least = n;
    }
    if (least < most)
        moveList.removeIf([most](const LegalMove& m) { return m.taken.size() < most; });
}

// Men jump forwards and backwards over an adjacent piece. Every jump works on a
// copy of the position in which the jumped piece keeps its square with the
// taken mark, so it can be neither jumped again nor jumped over.
void IntEngine::genCapManMove(XY from, board* b, int level, LegalMove* m)
{
    if (level > MaxLevel)
        return levelTooHigh("IntEngine::genCapManMove");
    const int dirs = shortJumps(from, b, AllDirections);
    if (dirs != 0)
        jumpOn(from, b, level, m, dirs, false);
    else if (level > 1)
        recordCapture(m); // the sequence ends here
}

void IntEngine::recordCapture(const LegalMove* m)
{
    moveList.append(*m);
}

void IntEngine::levelTooHigh(const char* caption)
{
    uiWarning(QString::fromLatin1(caption), QStringLiteral("level too high"));
}

// The single jumps of a man or a short king in the given directions, each on a
// copy of the position, continued through the virtual generator of the piece.
void IntEngine::jumpOn(XY from, board* b, int level, LegalMove* m, int dirs, bool king)
{
    const unsigned char piece = *b->Get(from);
    for (; dirs != 0; dirs &= dirs - 1) {
        const int d = int(qCountTrailingZeroBits(unsigned(dirs)));
        const XY land(from.x + jmpEnd[d].x, from.y + jmpEnd[d].y);
        const XY over(from.x + jmpInter[d].x, from.y + jmpInter[d].y);
        m->insPath(land, level);
        m->insTaken(over, level - 1);
        board next = *b;
        next.cells[from.x][from.y] = 0;
        next.cells[over.x][over.y] |= CellTaken;
        next.cells[land.x][land.y] = piece;
        if (king)
            genCapKingMove(land, &next, level + 1, m);
        else
            genCapManMove(land, &next, level + 1, m);
    }
}

// The flying king jumps a piece at any distance and lands on any empty square
// behind it; but where some landing lets it jump on, it must take one of those.
// The choice is made anew for every piece jumped. Each jump marks a piece, so
// the recursion is bounded by the number of enemy pieces.
bool IntEngine::genCapKingMove(XY from, board* b, int level, LegalMove* m)
{
    const unsigned char piece = *b->Get(from);
    const int enemy = b->whiteToMove ? CellBlack : CellWhite;
    bool anyJump = false;
    for (int d = 0; d < 4; ++d) {
        const XY step = jmpInter[d];
        // 1. The first piece on the diagonal, if it can be jumped.
        XY over(from.x + step.x, from.y + step.y);
        while (inner(over.x, over.y) && b->cells[over.x][over.y] == 0) {
            over.x += step.x;
            over.y += step.y;
        }
        if (!inner(over.x, over.y))
            continue;
        const int victim = b->cells[over.x][over.y];
        if (!(victim & enemy) || (victim & CellTaken))
            continue;
        // 2. Every landing behind it, each searched for further jumps.
        XY landings[MaxBoardSize];
        int count = 0;
        bool continues = false;
        XY land(over.x + step.x, over.y + step.y);
        while (onBoard(land.x, land.y) && b->cells[land.x][land.y] == 0) {
            m->insTaken(over, level - 1);
            m->insPath(land, level);
            board next = *b;
            next.cells[from.x][from.y] = 0;
            next.cells[over.x][over.y] |= CellTaken;
            next.cells[land.x][land.y] = piece;
            anyJump = true;
            if (genCapKingMove(land, &next, level + 1, m))
                continues = true;
            landings[count++] = land;
            land.x += step.x;
            land.y += step.y;
        }
        // 3. The sequence ends here only when no landing goes on.
        if (!continues)
            for (int i = 0; i < count; ++i) {
                m->insPath(landings[i], level);
                recordCapture(m);
            }
    }
    return anyJump;
}

// The piece code travels with its marks; taken pieces go only once the whole
// move is done, and only the final square crowns.
void IntEngine::makeMove(board* b, LegalMove* m)
{
    const XY from = m->path.first();
    const XY to = m->path.last();
    unsigned char code = *b->Get(from);
    *b->Get(from) = 0;
    if ((b->whiteToMove && to.y == size - 1) || (!b->whiteToMove && to.y == 0))
        code = (code | CellKing) & ~CellMan;
    *b->Get(to) = code;
    for (const XY& t : m->taken)
        *b->Get(t) = 0;
    b->whiteToMove ^= 1;
    ++b->plyCount;
}

// A man one step from crowning that had a quiet move when the list was filled.
bool IntEngine::aboutToPass()
{
    for (int x = 0; x < size; ++x) {
        const int w = position->cells[x][size - 2];
        if ((w & CellWhite) && (w & CellMan) && (w & CellQuietMark))
            return true;
        const int bl = position->cells[x][1];
        if ((bl & CellBlack) && (bl & CellMan) && (bl & CellQuietMark))
            return true;
    }
    return false;
}

// Counts the sides of p on diagonal d that are covered, by the edge or by a
// piece of p's own colour: a piece covered on a diagonal cannot be jumped along it.
int IntEngine::SafeDiag(XY& p, int d)
{
    const int colour = (*position->Get(p) & CellWhite) ? CellWhite : CellBlack;
    int count = 0;
    for (const XY& step : {jmpInter[d], jmpInter[d + 2]}) {
        const int x = p.x + step.x;
        const int y = p.y + step.y;
        if (!onBoard(x, y) || (position->cells[x][y] & colour))
            ++count;
    }
    return count;
}

int IntEngine::protection(int x, int y)
{
    XY p(x, y);
    const int s0 = SafeDiag(p, 0);
    const int s1 = SafeDiag(p, 1);
    return ProtectionValue * s0 + ProtectionValue * s1 + (s0 > 0 && s1 > 0 ? ProtectionValue : 0);
}

int IntEngine::randomTerm() const
{
    // A random range below 1 would divide by zero: it then adds nothing.
    const int r = std::rand();
    const int range = statistic->randRange;
    return range > 0 ? r % range : 0;
}

IntEngine::Pieces::Pieces(const board* b, int n)
{
    PieceSets sets;
    sets.read<PieceSets::White | PieceSets::Black | PieceSets::Kings>(*b, n);
    inside = Inside[n];
    all[0] = sets.white & inside;
    all[1] = sets.black & inside;
    kings[0] = all[0] & sets.kings;
    kings[1] = all[1] & sets.kings;
}

// protection(x, y) for all the pieces at once: a piece's side of a diagonal is
// covered unless the square beyond is on the board without a piece of its own
// colour, so one shift of those squares tells it for every piece.
int IntEngine::protectionTotal(const CellSet& pieces, const CellSet& inside)
{
    const CellVector own(pieces);
    const CellVector open = CellVector(inside).without(own);
    const CellVector upRight = own.without(open.shifted<-CellSet::UpRight>());     // direction 0
    const CellVector downRight = own.without(open.shifted<-CellSet::DownRight>()); // direction 1
    const CellVector downLeft = own.without(open.shifted<-CellSet::DownLeft>());   // direction 2
    const CellVector upLeft = own.without(open.shifted<-CellSet::UpLeft>());       // direction 3
    // Each covered side counts once, and covering on both diagonals once more:
    // up to 5 for a piece, added bit by bit over all the pieces into the bits
    // of 1, 2 and 4 of each piece's count.
    const CellVector one0 = upRight ^ downLeft, two0 = upRight & downLeft; // diagonal 0
    const CellVector one1 = downRight ^ upLeft, two1 = downRight & upLeft; // diagonal 1
    const CellVector both = (upRight | downLeft) & (downRight | upLeft);
    const CellVector ones = one0 ^ one1 ^ both;
    const CellVector carry = (one0 & one1) | (both & (one0 ^ one1));
    const CellVector twos = two0 ^ two1 ^ carry;
    const CellVector fours = (two0 & two1) | (carry & (two0 ^ two1));
    return ProtectionValue * (ones.count() + 2 * twos.count() + 4 * fours.count());
}

// The men on each bit plane of the table, with no branch per man.
int IntEngine::squaresValue(const CellSet& men, int count, int c)
{
    const SquaresValue& table = *pSQV;
    const CellVector on(men);
    int planes = 0;
    for (int k = table.planeCount[c] - 1; k >= 0; --k)
        planes = 2 * planes + (on & CellVector(table.planes[c][k])).count();
    return table.base[c] * count + table.unit[c] * planes;
}

int IntEngine::materialScore(heuristic* h)
{
    const int n = size;
    // A runaway man gains a little for every row it has come: two thirds of a
    // man over the whole board.
    const int step = ((Score::ManValue / n) * 2) / 3;
    ++statistic->evaluations;
    const Pieces pieces(position, n);
    int total = 0;
    for (int c = 0; c < 2; ++c) {
        const bool white = c == 0;
        const CellSet men = pieces.all[c] & ~pieces.kings[c];
        const int count = men.count();
        int v = protectionTotal(pieces.all[c], pieces.inside) + Score::ManValue * count + squaresValue(men, count, c);
        if (h)
            (men & h->passages()).forEach([&](int i) {
                const int y = CellSet::row(i);
                v += step * (white ? y : n - 1 - y);
            });
        if (!pieces.kings[c].isEmpty()) {
            const int kings = pieces.kings[c].count();
            v += (AbstractEngine::isGambit ? KingValueLate : KingValue) + (kings - 1) * FurtherKingValue;
        }
        total += white ? v : -v;
    }
    if (!position->whiteToMove)
        total = -total;
    return total + randomTerm();
}
