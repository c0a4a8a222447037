#ifndef TAVELO_SPRT_H
#define TAVELO_SPRT_H

#include <QString>

#include <array>

// A sequential probability ratio test of whether the first player is ELO0 or
// ELO1 stronger, on the pentanomial model: a game pair (one opening played
// with either colour) scores 0, ¼, ½, ¾ or 1 a game, with frequencies p̂. It is
// the generalised SPRT, in logistic Elo: for each
// hypothesis the distribution nearest p̂ whose mean is s = 1 / (1 + 10^(-Elo / 400))
// is p_i = p̂_i / (1 + λ (x_i - s)), λ such that its mean is s, and
//
//   LLR = N Σ p̂_i ln(p1_i / p0_i)
//
// over N pairs. A pair score no pair has had counts as 0.001 of a pair, so that
// every distribution can be reached. α = β = 0.05: H1 is accepted once the LLR
// reaches ln((1 - β) / α) = 2.94, H0 once it falls to ln(β / (1 - α)) = -2.94.
class Sprt {
public:
    static constexpr double Alpha = 0.05;
    static constexpr double Beta = 0.05;
    // What stands in for a pair score no pair has had.
    static constexpr double EmptyCount = 0.001;

    enum class Decision { None, H0, H1 };

    Sprt(double elo0, double elo1);

    // A pair of games: the first player's points in them, 0 to 2 in halves.
    void addPair(double points);
    int pairs() const;

    double llr() const;
    double lowerBound() const;
    double upperBound() const;
    Decision decision() const;

    // "sprt: LLR 2.97 (-2.94, 2.94), Elo 0 to 5: H1 accepted, LEVEL_A is 5 stronger"
    QString text() const;

    // The expected score per game of an Elo difference.
    static double scoreOf(double elo);

private:
    double elo0;
    double elo1;
    std::array<int, 5> counts{};
};

#endif
