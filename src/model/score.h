#ifndef TAVELO_SCORE_H
#define TAVELO_SCORE_H

// A search value for the side to move.
class Score {
public:
    // No score; as a window bound, minus infinity. Its negation counts as none too.
    static constexpr int None = -1000777;
    // Beyond this a game is decided; a side without a move at ply p scores p - Loss.
    static constexpr int DecidedBound = 999900;
    static constexpr int Loss = 1000000;
    // The value of a man in the evaluation, the unit of hiPart.
    static constexpr int ManValue = 1000;
    // What the game hands a search to fill in: any value does, the search overwrites it.
    static constexpr int Unsearched = 777;

    explicit Score(int v) : value(v) {}

    void set(int v) { value = v; }
    void setNone() { set(None); }
    bool isNone() const { return value == None || value == -None; }
    void neg() { value = -value; }
    bool aroundGameOver() const
    {
        return !isNone() && (value > DecidedBound || value < -DecidedBound);
    }
    Score& operator+=(int d)
    {
        value += d;
        return *this;
    }
    bool operator>(const Score& o) const { return value > o.value; }
    bool operator<=(const Score& o) const { return value <= o.value; }

    // v in whole men, rounded half away from zero.
    static int hiPart(int v)
    {
        return v < 0 ? -((-v + ManValue / 2) / ManValue) : (v + ManValue / 2) / ManValue;
    }

    int value;
};

#endif
