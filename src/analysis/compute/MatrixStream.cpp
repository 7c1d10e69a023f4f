#include "MatrixStream.h"

#include "analysis/compute/MatrixPrepared.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A cell fought and not yet handed on, with its text.
struct Slot {
    MatrixCell Cell;
    QByteArray Text;
};

// How long the thread that hands cells on waits before it looks again at the
// cancel flag, the progress and the buffered text.
constexpr auto Pause = std::chrono::milliseconds(50);
constexpr auto ProgressEvery = std::chrono::milliseconds(200);
// The cells the handing thread lets the workers fight before it wakes.
constexpr qint64 WakeRun = 256;
// The slots a worker takes at a time.
constexpr qint64 WorkRun = 16;

} // namespace

qint64 MatrixShardCells(qint64 rows, qint64 columns, const MatrixQuery& query) {
    const qint64 total = rows * columns;
    const qint64 shards = std::max(query.ShardCount, 1);
    const qint64 first = std::clamp<qint64>(query.ShardIndex - 1, 0, shards - 1);
    return total > first ? (total - first + shards - 1) / shards : 0;
}

MatrixStreamResult StreamMatrix(const Catalog& catalog, const MatrixQuery& query,
                                const MatrixStream& stream,
                                const std::function<void(qint64, qint64)>& progress,
                                const std::atomic<bool>* cancel) {
    MatrixStreamResult result;
    result.Rows = MatrixUnits(catalog, query.Civs1, query.Filter1);
    result.Columns = MatrixUnits(catalog, query.Civs2, query.Filter2);
    const qint64 columns = static_cast<qint64>(result.Columns.size());
    const qint64 shards = std::max(query.ShardCount, 1);
    const qint64 first = std::clamp<qint64>(query.ShardIndex - 1, 0, shards - 1);
    // Slots 0, 1, ... are cells first, first + shards, ...: the shard's own cells.
    const qint64 count = MatrixShardCells(static_cast<qint64>(result.Rows.size()), columns, query);
    result.ShardCells = count;
    const qint64 window = std::clamp<qint64>(stream.Window, 1, std::max<qint64>(count, 1));

    // Slot s lives in ring[s mod window] from the moment it is fought until it
    // is handed on; ready says it is there.
    std::vector<Slot> ring(static_cast<size_t>(window));
    std::vector<std::atomic<bool>> ready(static_cast<size_t>(window));
    std::atomic<qint64> next{0};   // the next slot a worker takes
    std::atomic<qint64> handed{0}; // slots handed on (or skipped after a cancel)
    std::atomic<qint64> fought{0}; // cells fought
    std::atomic<bool> halt{false}; // a failed sink or thread start: stop, hand nothing more on
    std::atomic<int> roomWaiters{0};
    std::atomic<qint64> awaited{-1}; // the slot the handing thread sleeps for; -1: none
    std::mutex mutex;
    std::condition_variable room;      // a slot was handed on
    std::condition_variable cellReady; // a slot was fought, or a worker left

    auto stopped = [&] {
        return halt.load() || (cancel && cancel->load(std::memory_order_relaxed));
    };
    // The waiter checks its condition under the mutex: taking it here after
    // the change means the notification cannot fall between check and wait.
    auto wake = [&mutex](std::condition_variable& cv) {
        { const std::lock_guard lock(mutex); }
        cv.notify_all();
    };

    // What each row and column unit brings to its cells, worked out once.
    const PreparedMatrix prepared(catalog, query, result.Rows, result.Columns);

    // A worker takes a few slots in a row: fewer takes of the shared
    // counter, and the workers write apart in the ring.
    auto work = [&] {
        qint64 limit = 0; // the slots below it are known to have room
        for (bool going = true; going;) {
            const qint64 begin = next.fetch_add(WorkRun);
            const qint64 end = std::min(count, begin + WorkRun);
            going = begin < count;
            qint64 done = 0;
            for (qint64 slot = begin; going && slot < end; ++slot) {
                if (stopped()) {
                    going = false;
                    break;
                }
                // Never further ahead of the oldest cell not handed on than the window.
                if (slot >= limit)
                    limit = handed.load() + window;
                if (slot >= limit) {
                    std::unique_lock lock(mutex);
                    roomWaiters.fetch_add(1);
                    while (slot >= handed.load() + window && !stopped())
                        room.wait_for(lock, Pause);
                    roomWaiters.fetch_sub(1);
                    limit = handed.load() + window;
                    if (slot >= limit) {
                        going = false;
                        break;
                    }
                }
                const qint64 index = first + slot * shards;
                const size_t at = static_cast<size_t>(slot % window);
                Slot& s = ring[at];
                s.Cell = prepared.Fight(index, static_cast<size_t>(index / columns),
                                        static_cast<size_t>(index % columns));
                s.Text = stream.Format ? stream.Format(s.Cell) : QByteArray();
                ready[at].store(true);
                ++done;
                if (awaited.load() == slot)
                    wake(cellReady);
            }
            fought.fetch_add(done);
        }
        wake(cellReady);
    };

    int jobs = query.Jobs > 0 ? query.Jobs : QThread::idealThreadCount();
    jobs = static_cast<int>(std::clamp<qint64>(
        jobs, 1, std::min<qint64>(std::max<qint64>(count, 1), MaxMatrixThreads)));
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(jobs));
    for (int t = 0; t < jobs; ++t) {
        // The system may refuse a thread (a process limit): the run stops
        // with a message instead of ending the program.
        try {
            workers.emplace_back(work);
        } catch (const std::system_error& e) {
            result.ThreadError = QStringLiteral("thread %1 of %2 could not be started: %3")
                                     .arg(t + 1)
                                     .arg(jobs)
                                     .arg(QString::fromLocal8Bit(e.what()));
            halt.store(true);
            break;
        }
    }
    result.Threads = static_cast<int>(workers.size());

    auto handOn = [&](Slot& s) {
        if (!stream.Sink || stream.Sink(s.Cell, s.Text)) {
            ++result.Written;
            return true;
        }
        result.SinkFailed = true;
        halt.store(true);
        return false;
    };
    auto release = [&](qint64 slot) {
        ready[static_cast<size_t>(slot % window)].store(false);
        handed.store(slot + 1);
        // Waiting workers are woken for a run of free slots, or when this
        // thread is about to sleep itself (below).
        if ((slot + 1) % WakeRun == 0 && roomWaiters.load() > 0)
            wake(room);
    };

    // Hand the cells on in order as they are fought.
    qint64 slot = 0;
    Clock::time_point lastProgress = Clock::now();
    while (slot < count && !halt.load()) {
        const size_t at = static_cast<size_t>(slot % window);
        if (ready[at].load()) {
            if (!handOn(ring[at]))
                break;
            release(slot++);
        } else if (stopped()) {
            break;
        } else {
            // Woken for every cell, this thread would take more time from
            // the workers than it saves: it sleeps until a run of cells is
            // fought (the workers may run that far ahead), or for a pause.
            if (roomWaiters.load() > 0)
                wake(room);
            const qint64 until = std::min(count - 1, slot + std::min<qint64>(window - 1, WakeRun));
            const size_t untilAt = static_cast<size_t>(until % window);
            bool timedOut = false;
            {
                std::unique_lock lock(mutex);
                awaited.store(until);
                timedOut = !cellReady.wait_for(lock, Pause,
                                               [&] { return ready[untilAt].load() || stopped(); });
                awaited.store(-1);
            }
            // Nothing came for a while: what is buffered goes out now.
            if (timedOut && stream.Flush && !stream.Flush()) {
                result.SinkFailed = true;
                halt.store(true);
                break;
            }
        }
        if (progress && Clock::now() - lastProgress >= ProgressEvery) {
            progress(fought.load(), count);
            lastProgress = Clock::now();
        }
    }
    wake(room);
    for (std::thread& worker : workers)
        worker.join();

    // A cancelled run: the cells fought by then, in order, past the gaps of
    // those left unfought. None is further than the window from the last one
    // handed on.
    if (result.ThreadError.isEmpty() && !halt.load()) {
        for (const qint64 end = std::min(count, slot + window); slot < end; ++slot) {
            const size_t at = static_cast<size_t>(slot % window);
            if (ready[at].load() && !handOn(ring[at]))
                break;
            ready[at].store(false);
        }
    }
    if (!result.SinkFailed && stream.Flush && result.ThreadError.isEmpty() && !stream.Flush())
        result.SinkFailed = true;
    if (progress)
        progress(fought.load(), count);
    result.Cancelled = result.ThreadError.isEmpty() && !result.SinkFailed && fought.load() < count;
    return result;
}

MatrixRun RunMatrix(const Catalog& catalog, const MatrixQuery& query,
                    const std::function<void(const MatrixCell&)>& onCell,
                    const std::function<void(qint64, qint64)>& progress,
                    const std::atomic<bool>* cancel) {
    MatrixRun run;
    run.Cells.reserve(static_cast<size_t>(MatrixShardCells(
        static_cast<qint64>(MatrixUnits(catalog, query.Civs1, query.Filter1).size()),
        static_cast<qint64>(MatrixUnits(catalog, query.Civs2, query.Filter2).size()), query)));
    MatrixStream stream;
    stream.Sink = [&run, &onCell](const MatrixCell& cell, const QByteArray&) {
        if (onCell)
            onCell(cell);
        run.Cells.push_back(cell);
        return true;
    };
    MatrixStreamResult streamed = StreamMatrix(catalog, query, stream, progress, cancel);
    run.Rows = std::move(streamed.Rows);
    run.Columns = std::move(streamed.Columns);
    // Stopped early for whatever reason: not the whole matrix.
    run.Cancelled = streamed.Cancelled || !streamed.ThreadError.isEmpty();
    run.Threads = streamed.Threads;
    run.ThreadError = streamed.ThreadError;
    return run;
}
