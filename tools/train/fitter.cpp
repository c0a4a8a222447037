#include "fitter.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace {

double sigmoid(double z)
{
    return 1.0 / (1.0 + std::exp(-z));
}

// Log-loss of one prediction, kept finite for a certain but wrong one.
double logLoss(double p, double y)
{
    constexpr double Floor = 1e-12;
    p = std::clamp(p, Floor, 1.0 - Floor);
    return -(y * std::log(p) + (1.0 - y) * std::log(1.0 - p));
}

// The features of every sample, one after the other, in the layout a sparse
// matrix keeps them: where each sample's list starts.
struct FeatureRows {
    std::vector<size_t> start;
    std::vector<int> parameter;
    std::vector<float> factor;
};

FeatureRows rowsOf(const LearnedEvaluation& e, const std::vector<TrainingSet::Sample>& samples)
{
    FeatureRows r;
    r.start.reserve(samples.size() + 1);
    std::vector<LearnedEvaluation::Feature> f;
    for (const TrainingSet::Sample& s : samples) {
        r.start.push_back(r.parameter.size());
        e.features(s.position, f);
        for (const LearnedEvaluation::Feature& x : f) {
            r.parameter.push_back(x.parameter);
            r.factor.push_back(x.factor);
        }
    }
    r.start.push_back(r.parameter.size());
    return r;
}

// Runs f(first, last, thread) on `threads` slices of [0, n).
template <typename F>
void split(size_t n, int threads, F f)
{
    std::vector<std::thread> pool;
    const size_t slice = (n + size_t(threads) - 1) / size_t(threads);
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(f, std::min(n, slice * size_t(t)), std::min(n, slice * size_t(t + 1)), t);
    f(size_t(0), std::min(n, slice), 0);
    for (std::thread& t : pool)
        t.join();
}

} // namespace

double Fitter::fitScale(const std::vector<double>& scores, const std::vector<float>& results)
{
    // The log-loss is convex in the scale: a golden-section search on its
    // logarithm, from a man being worth almost nothing to almost everything.
    auto loss = [&](double logScale) { return error(scores, results, std::exp(logScale)).logLoss; };
    double a = std::log(1e-6), b = std::log(1e-1);
    const double g = (std::sqrt(5.0) - 1.0) / 2.0;
    double c = b - g * (b - a), d = a + g * (b - a);
    double fc = loss(c), fd = loss(d);
    for (int i = 0; i < 60; ++i) {
        if (fc < fd) {
            b = d;
            d = c;
            fd = fc;
            c = b - g * (b - a);
            fc = loss(c);
        } else {
            a = c;
            c = d;
            fc = fd;
            d = a + g * (b - a);
            fd = loss(d);
        }
    }
    return std::exp((a + b) / 2.0);
}

Fitter::Error Fitter::error(const std::vector<double>& scores, const std::vector<float>& results, double scale)
{
    Error e;
    if (scores.empty())
        return e;
    for (size_t i = 0; i < scores.size(); ++i) {
        const double p = sigmoid(scale * scores[i]);
        const double y = results[i];
        e.squared += (p - y) * (p - y);
        e.logLoss += logLoss(p, y);
    }
    e.squared /= double(scores.size());
    e.logLoss /= double(scores.size());
    return e;
}

void Fitter::fit(const std::vector<TrainingSet::Sample>& samples, double scale,
                 const std::function<void(int, double)>& progress)
{
    const FeatureRows rows = rowsOf(evaluation, samples);
    const size_t n = samples.size();
    const size_t count = size_t(evaluation.parameterCount());
    std::vector<double> w = evaluation.parameters();
    std::vector<double> m(count, 0.0), v(count, 0.0);
    std::vector<std::vector<double>> gradients(size_t(opt.threads), std::vector<double>(count, 0.0));
    std::vector<double> losses(size_t(opt.threads), 0.0);
    constexpr double Beta1 = 0.9, Beta2 = 0.999, Epsilon = 1e-12;
    for (int it = 1; it <= opt.iterations; ++it) {
        // Step 1. The gradient of the mean log-loss, each thread over its slice.
        split(n, opt.threads, [&](size_t first, size_t last, int t) {
            std::vector<double>& g = gradients[size_t(t)];
            std::fill(g.begin(), g.end(), 0.0);
            double loss = 0;
            for (size_t i = first; i < last; ++i) {
                double s = 0;
                for (size_t k = rows.start[i]; k < rows.start[i + 1]; ++k)
                    s += double(rows.factor[k]) * w[size_t(rows.parameter[k])];
                const double p = sigmoid(scale * s);
                const double y = samples[i].result;
                loss += logLoss(p, y);
                const double d = scale * (p - y);
                for (size_t k = rows.start[i]; k < rows.start[i + 1]; ++k)
                    g[size_t(rows.parameter[k])] += d * double(rows.factor[k]);
            }
            losses[size_t(t)] = loss;
        });
        double loss = 0;
        for (double l : losses)
            loss += l;
        if (progress && (it == 1 || it % 50 == 0 || it == opt.iterations))
            progress(it, loss / double(std::max<size_t>(n, 1)));
        // Step 2. Adam's step on every parameter, with the penalty on all but
        // the material and balance terms, which every position has.
        const double rate = opt.rate * (1.0 - 0.9 * double(it - 1) / double(std::max(opt.iterations - 1, 1)));
        const double c1 = 1.0 - std::pow(Beta1, it), c2 = 1.0 - std::pow(Beta2, it);
        for (size_t j = 0; j < count; ++j) {
            double g = 0;
            for (const std::vector<double>& part : gradients)
                g += part[j];
            g /= double(std::max<size_t>(n, 1));
            if (int(j) < evaluation.termParameter(LearnedEvaluation::Men, LearnedEvaluation::Middle))
                g += opt.l2 * scale * scale * w[j];
            m[j] = Beta1 * m[j] + (1.0 - Beta1) * g;
            v[j] = Beta2 * v[j] + (1.0 - Beta2) * g * g;
            if (v[j] > 0)
                w[j] -= rate * (m[j] / c1) / (std::sqrt(v[j] / c2) + Epsilon);
        }
    }
    evaluation.setParameters(w);
}
