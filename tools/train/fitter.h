#ifndef TAVELO_FITTER_H
#define TAVELO_FITTER_H

#include "learnedevaluation.h"
#include "trainingset.h"

#include <functional>
#include <vector>

// The fit of the learned evaluation: logistic regression of the games'
// results on the positions' features, the chance of White winning being
// sigmoid(scale * score) with the score in points. The scale is the one that
// best fits the game's own evaluation to the same results, so that the
// learned scores mean what the game's mean (a man about Score::ManValue).
// Full-batch Adam with L2 regularisation of the patterns and kings' squares.
class Fitter {
public:
    struct Options {
        int iterations = 1000;
        double rate = 16.0;   // Adam's step in points, falling linearly to a tenth
        double l2 = 1e-5;     // on the parameters in units of the logit
        int threads = 1;
    };

    // How well scores predict results.
    struct Error {
        double squared = 0; // mean squared error of the predicted points
        double logLoss = 0; // mean log-loss
    };

    // The logistic scale that best fits scores (White's view) to results.
    static double fitScale(const std::vector<double>& scores, const std::vector<float>& results);
    static Error error(const std::vector<double>& scores, const std::vector<float>& results, double scale);

    Fitter(LearnedEvaluation& evaluation, const Options& options) : evaluation(evaluation), opt(options) {}

    // Fits evaluation's weights to the samples, starting from its weights.
    // progress(iteration, training log-loss) is called now and then.
    void fit(const std::vector<TrainingSet::Sample>& samples, double scale,
             const std::function<void(int, double)>& progress = nullptr);

private:
    LearnedEvaluation& evaluation;
    Options opt;
};

#endif
