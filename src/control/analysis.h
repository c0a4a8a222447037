#ifndef TAVELO_ANALYSIS_H
#define TAVELO_ANALYSIS_H

#include "game.h"
#include "position.h"
#include "ruleset.h"
#include "searchreport.h"

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// The master player's analysis of a position, on a thread of its own so that
// the window stays live while it searches without end: a player of its own
// searches until it is stopped or given another position, each completed
// iteration's report reaches the user-interface thread by a queued call, and
// a report of a position no longer asked for is dropped there. Nothing of it
// touches the game: it is given copies.
class Analysis : public QObject {
    Q_OBJECT
public:
    explicit Analysis(QObject* parent = nullptr);
    // The search stops and the thread ends before the object goes.
    ~Analysis() override;

    // The position shown of `game`, with the line that led there for the draw
    // rules, in place of whatever was analysed.
    void analyse(const Game& game);
    // The search stops at its next check; nothing more is reported.
    void stop();
    // Whether the thread is searching (or about to), a stopped search until it has returned.
    bool searching() const { return busy.load() || hasPending(); }

    // The position of the reports, and its variant.
    const Position& position() const { return root; }
    Rules rules() const { return rootRules; }

signals:
    // Of the position asked for last, on the user-interface thread.
    void reported(const SearchReport& report);

private:
    struct Job {
        int id = 0;
        Game game; // up to the position to analyse
    };
    void run();
    bool hasPending() const;

    Position root;
    Rules rootRules = Rules::International;
    int lastId = 0;

    std::thread worker;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> pending;
    bool quitting = false;
    // The job whose reports are wanted; any other stops at its next check.
    std::atomic<int> wanted{0};
    std::atomic<bool> busy{false};
};

#endif
