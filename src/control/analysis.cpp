#include "analysis.h"

#include "bestline.h"
#include "computerplayer.h"
#include "game.h"
#include "score.h"

#include <memory>

Analysis::Analysis(QObject* parent) : QObject(parent) {}

Analysis::~Analysis()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        quitting = true;
        pending.reset();
    }
    wanted = -1;
    wake.notify_all();
    if (worker.joinable())
        worker.join();
}

void Analysis::analyse(const Game& game)
{
    Job job;
    job.id = ++lastId;
    job.game = game;
    root = game.position();
    rootRules = game.rules();
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending = std::move(job);
    }
    wanted = lastId;
    wake.notify_all();
    if (!worker.joinable())
        worker = std::thread([this] { run(); });
}

void Analysis::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.reset();
    }
    wanted = ++lastId;
}

bool Analysis::hasPending() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return pending.has_value();
}

// The thread: one search at a time, each until it is no longer wanted, or
// until it ends by itself (a won game, the deepest iteration).
void Analysis::run()
{
    std::unique_ptr<ComputerPlayer> player;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [this] { return quitting || pending.has_value(); });
            if (quitting)
                return;
            job = std::move(*pending);
            pending.reset();
            busy = true;
        }
        if (!player) {
            player = std::make_unique<ComputerPlayer>(job.game.rules());
            // One thread: the window and the game's own computer keep the rest.
            player->setThreads(1);
        }
        ComputerPlayer& p = *player;
        p.setEngine(ComputerPlayer::Engine::Master);
        p.setLimits(SearchLimits::infinite());
        // Never the user interface's own event processing or beep: this is not its thread.
        p.onEvents = [this, &p, id = job.id] {
            if (wanted.load() != id)
                p.breakThinking();
        };
        p.onBeep = [] {};
        p.onReport = [this, id = job.id](const SearchReport& r) {
            QMetaObject::invokeMethod(
                this,
                [this, id, r] {
                    if (wanted.load() == id)
                        emit reported(r);
                },
                Qt::QueuedConnection);
        };
        if (wanted.load() == job.id) {
            Score result(Score::Unsearched);
            BestLine best;
            p.chooseMove(job.game, result, best);
        }
        busy = false;
    }
}
