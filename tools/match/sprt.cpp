#include "sprt.h"

#include <algorithm>
#include <cmath>

Sprt::Sprt(double elo0, double elo1) : elo0(elo0), elo1(elo1) {}

double Sprt::scoreOf(double elo)
{
    return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0));
}

void Sprt::addPair(double points)
{
    const int half = int(std::lround(points * 2));
    if (half >= 0 && half < int(counts.size()))
        ++counts[size_t(half)];
}

int Sprt::pairs() const
{
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}

namespace {

// The λ that gives the frequencies `p` of the scores `x` the mean `s`: the root
// of Σ p_i d_i / (1 + λ d_i), d_i = x_i - s, which falls as λ grows, between
// the poles where some 1 + λ d_i is 0.
double lambdaFor(const std::array<double, 5>& p, const std::array<double, 5>& x, double s)
{
    double low = -1e300;
    double high = 1e300;
    for (size_t i = 0; i < x.size(); ++i) {
        const double d = x[i] - s;
        if (d > 0)
            low = std::max(low, -1 / d);
        else if (d < 0)
            high = std::min(high, -1 / d);
    }
    const auto f = [&](double lambda) {
        double sum = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            const double d = x[i] - s;
            sum += p[i] * d / (1 + lambda * d);
        }
        return sum;
    };
    for (int step = 0; step < 200; ++step) {
        const double mid = (low + high) / 2;
        if (f(mid) > 0)
            low = mid;
        else
            high = mid;
    }
    return (low + high) / 2;
}

} // namespace

double Sprt::llr() const
{
    if (pairs() == 0)
        return 0;
    const std::array<double, 5> x{0, 0.25, 0.5, 0.75, 1};
    std::array<double, 5> p{};
    double n = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        p[i] = counts[i] > 0 ? counts[i] : EmptyCount;
        n += p[i];
    }
    for (double& f : p)
        f /= n;
    const double s0 = scoreOf(elo0);
    const double s1 = scoreOf(elo1);
    const double lambda0 = lambdaFor(p, x, s0);
    const double lambda1 = lambdaFor(p, x, s1);
    double sum = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sum += p[i] * std::log((1 + lambda0 * (x[i] - s0)) / (1 + lambda1 * (x[i] - s1)));
    return n * sum;
}

double Sprt::lowerBound() const
{
    return std::log(Beta / (1 - Alpha));
}

double Sprt::upperBound() const
{
    return std::log((1 - Beta) / Alpha);
}

Sprt::Decision Sprt::decision() const
{
    const double l = llr();
    if (l >= upperBound())
        return Decision::H1;
    if (l <= lowerBound())
        return Decision::H0;
    return Decision::None;
}

QString Sprt::text() const
{
    const QString head = QStringLiteral("sprt: LLR %1 (%2, %3), Elo %4 to %5, %6 pairs: ")
                             .arg(llr(), 0, 'f', 2)
                             .arg(lowerBound(), 0, 'f', 2)
                             .arg(upperBound(), 0, 'f', 2)
                             .arg(elo0)
                             .arg(elo1)
                             .arg(pairs());
    switch (decision()) {
    case Decision::H1:
        return head + QStringLiteral("H1 accepted, LEVEL_A is %1 Elo stronger or more").arg(elo1);
    case Decision::H0:
        return head + QStringLiteral("H0 accepted, LEVEL_A is %1 Elo stronger or less").arg(elo0);
    case Decision::None:
        break;
    }
    return head + QStringLiteral("no decision");
}
