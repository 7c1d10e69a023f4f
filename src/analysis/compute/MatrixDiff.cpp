/*
 * Fights two matrices at the same time and compares the cells whose two units are in both. The old
 * run, on its own thread, queues a short record of each shared cell; the new run, on the caller's
 * thread, takes one record per shared cell of its own and counts a flip where the outcomes differ.
 * Records are paired by order alone, and each pair is checked against the row and column matches.
 * Only the best flips are kept, in a heap.
 */
#include "MatrixDiff.h"

#include "analysis/compute/MatrixCells.h"

#include <QHash>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <queue>
#include <system_error>
#include <thread>

namespace {

// The shared cells of the old run waiting for their partners of the new run,
// handed over in batches so that the two runs seldom meet at the lock. Both
// runs meet the shared cells in the same order, so the queue stays short
// unless one run is far ahead: then it waits.
constexpr size_t BatchSize = 1024;
// With 1024 cells to a batch, the old run waits once 16384 cells are queued. Its last batch goes
// in regardless of the limit.
constexpr size_t QueueLimit = 16; // batches

struct Waiting {
    qint64 Index = 0; // the old cell
    CellEnd End;
};
using Batch = std::vector<Waiting>;

// Made for one thread that puts and one that takes. The mutex guards the queue and both flags;
// current_ and at_ belong to the taking thread and are used without it.
class Meeting {
public:
    // The old run's side: false when the new run has stopped.
    bool put(Batch& batch) {
        std::unique_lock lock(mutex_);
        room_.wait(lock, [this] { return queue_.size() < QueueLimit || stopped_; });
        if (stopped_)
            return false;
        queue_.push_back(std::move(batch));
        // The caller goes on filling the same variable, so it gets back an empty batch with its
        // room reserved.
        batch = Batch();
        batch.reserve(BatchSize);
        ready_.notify_one();
        return true;
    }
    // The new run's side: false when the old run ended without more.
    bool take(Waiting* w) {
        // The lock is needed only when the batch in hand is used up: once for 1024 cells when
        // batches are full.
        if (at_ == current_.size()) {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [this] { return !queue_.empty() || oldDone_ || stopped_; });
            // Tested after the wait rather than the flags, so batches queued before the end are
            // still handed out.
            if (queue_.empty())
                return false;
            current_ = std::move(queue_.front());
            queue_.pop_front();
            at_ = 0;
            room_.notify_one();
            if (current_.empty())
                return false;
        }
        *w = current_[at_++];
        return true;
    }
    // The old run's last batch, and the end.
    void oldDone(Batch& last) {
        const std::lock_guard lock(mutex_);
        // No wait for room here: this is the last batch, and after a stop nobody would take it.
        if (!last.empty() && !stopped_)
            queue_.push_back(std::move(last));
        oldDone_ = true;
        ready_.notify_all();
    }
    void stop() {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so that a thread between its check and its wait cannot miss it.
        stopped_ = true;
        room_.notify_all();
        ready_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable ready_;
    std::deque<Batch> queue_;
    bool oldDone_ = false;
    bool stopped_ = false;
    // The new run's batch, taken out of the queue.
    Batch current_;
    size_t at_ = 0;
};

// The flips kept: the most moved, of equal moves the widest swing, then the first.
struct MovedLess {
    // True when a ranks ahead of b. Order settles the remaining ties, so the flips kept and their
    // sequence do not depend on how the heap is arranged.
    bool operator()(const MatrixFlip& a, const MatrixFlip& b) const {
        if (a.Moved() != b.Moved())
            return a.Moved() > b.Moved();
        if (a.Swing() != b.Swing())
            return a.Swing() > b.Swing();
        return a.Order < b.Order;
    }
};

} // namespace

// The quotient is tested too, as two finite values can still overflow: 1e308 ÷ 0.1 is infinite.
bool CellEnd::HasRatio() const {
    return Value2 > 0 && std::isfinite(Value1) && std::isfinite(Value2) &&
           std::isfinite(Value1 / Value2);
}

// Margin stays 0 here; the caller sets it, since it needs the whole cell.
CellEnd CellEndOf(const MatrixCell& cell) {
    CellEnd e;
    e.End = OutcomeOf(cell.Ok, cell.Battle);
    e.Survivors1 = cell.Battle.survivors1;
    e.Survivors2 = cell.Battle.survivors2;
    e.Rounds = cell.Battle.rounds;
    e.Quantity1 = cell.Quantity1;
    e.Quantity2 = cell.Quantity2;
    e.Value1 = cell.Value1;
    e.Value2 = cell.Value2;
    return e;
}

double MatrixFlip::Swing() const {
    // From 0.6 for side 1 to 0.3 for side 2 is |-0.3 - 0.6| = 0.9. A result that is no finite
    // number becomes 0, because a NaN would break the ordering in MovedLess.
    const double swing = std::fabs(After.Margin - Before.Margin);
    return std::isfinite(swing) ? swing : 0;
}

double MatrixFlip::Moved() const {
    return Before.HasRatio() && After.HasRatio() ? std::fabs(After.Ratio() - Before.Ratio()) : 0;
}

std::vector<int> MatchUnits(const std::vector<MatrixUnit>& old,
                            const std::vector<MatrixUnit>& fresh,
                            const std::function<MatrixUnit(const MatrixUnit&)>& newOf) {
    // One number for each unit as long as unit numbers stay within 0 to 65535: civilization 2,
    // unit 5 gives 131077.
    auto key = [](const MatrixUnit& u) { return qint64(u.Civ) * 65536 + u.Unit; };
    QHash<qint64, int> place;
    for (size_t i = 0; i < fresh.size(); ++i)
        place.insert(key(fresh[i]), static_cast<int>(i));
    std::vector<int> match;
    match.reserve(old.size());
    for (const MatrixUnit& u : old) {
        const MatrixUnit n = newOf(u);
        // Both a unit without a successor and one whose successor is not in the new list end as
        // -1.
        match.push_back(n.Civ < 0 ? -1 : place.value(key(n), -1));
    }
    return match;
}

MatrixDiffResult DiffMatrices(const MatrixPair& pair) {
    MatrixDiffResult result;
    result.OldRows = MatrixUnits(*pair.Old, pair.OldQuery.Civs1, pair.OldQuery.Filter1);
    result.OldColumns = MatrixUnits(*pair.Old, pair.OldQuery.Civs2, pair.OldQuery.Filter2);
    result.NewRows = MatrixUnits(*pair.New, pair.NewQuery.Civs1, pair.NewQuery.Filter1);
    result.NewColumns = MatrixUnits(*pair.New, pair.NewQuery.Civs2, pair.NewQuery.Filter2);
    // StreamMatrix builds its lists from the same queries, so a cell's index divided by these
    // counts finds its place in the lists above. Without columns there are no cells, and the
    // division is never reached.
    const qint64 oldColumns = static_cast<qint64>(result.OldColumns.size());
    const qint64 newColumns = static_cast<qint64>(result.NewColumns.size());
    // Which new rows and columns are shared.
    std::vector<bool> newRowShared(result.NewRows.size(), false);
    std::vector<bool> newColumnShared(result.NewColumns.size(), false);
    for (const int n : pair.RowMatch)
        if (n >= 0)
            newRowShared[static_cast<size_t>(n)] = true;
    for (const int n : pair.ColumnMatch)
        if (n >= 0)
            newColumnShared[static_cast<size_t>(n)] = true;

    // The runs share the threads asked for.
    const int jobs = pair.OldQuery.Jobs > 0 ? pair.OldQuery.Jobs : QThread::idealThreadCount();
    MatrixQuery oldQuery = pair.OldQuery;
    MatrixQuery newQuery = pair.NewQuery;
    // The old run gets the odd thread: 7 jobs become 4 and 3. Each run needs at least one, so 1
    // job becomes 1 and 1. The new query's own Jobs is not used.
    oldQuery.Jobs = std::max(1, (jobs + 1) / 2);
    newQuery.Jobs = std::max(1, jobs / 2);

    Meeting meeting;
    Batch batch; // on the old run's thread
    batch.reserve(BatchSize);
    MatrixStreamResult oldRun;
    MatrixStream oldStream;
    // StreamMatrix calls the sink on the thread that called it, so batch needs no lock.
    oldStream.Sink = [&](const MatrixCell& cell, const QByteArray&) {
        if (pair.OnOld)
            pair.OnOld(cell);
        const size_t r = static_cast<size_t>(cell.Index / oldColumns);
        const size_t c = static_cast<size_t>(cell.Index % oldColumns);
        if (pair.RowMatch[r] < 0 || pair.ColumnMatch[c] < 0)
            return true;
        Waiting w{cell.Index, CellEndOf(cell)};
        if (pair.Margin)
            w.End.Margin = pair.Margin(cell);
        batch.push_back(w);
        return batch.size() < BatchSize || meeting.put(batch);
    };
    std::thread oldThread;
    try {
        oldThread = std::thread([&] {
            oldRun = StreamMatrix(*pair.Old, oldQuery, oldStream);
            // Needed however the run ended: without it the new run could wait forever for another
            // batch.
            meeting.oldDone(batch);
        });
    } catch (const std::system_error& e) {
        result.Error = QStringLiteral("a thread could not be started: %1")
                           .arg(QString::fromLocal8Bit(e.what()));
        return result;
    }

    // Same top: the least moved of those kept.
    std::priority_queue<MatrixFlip, std::vector<MatrixFlip>, MovedLess> top;
    bool mismatch = false;
    MatrixStream newStream;
    newStream.Sink = [&](const MatrixCell& cell, const QByteArray&) {
        if (pair.OnNew)
            pair.OnNew(cell);
        const size_t r = static_cast<size_t>(cell.Index / newColumns);
        const size_t c = static_cast<size_t>(cell.Index % newColumns);
        if (!newRowShared[r] || !newColumnShared[c])
            return true;
        Waiting w;
        // Nothing left to pair with means that the old run ended early; returning false ends this
        // run as well.
        if (!meeting.take(&w))
            return false;
        // With 5 old columns, old cell 13 is row 2, column 3.
        const size_t oldRow = static_cast<size_t>(w.Index / oldColumns);
        const size_t oldColumn = static_cast<size_t>(w.Index % oldColumns);
        if (pair.RowMatch[oldRow] != static_cast<int>(r) ||
            pair.ColumnMatch[oldColumn] != static_cast<int>(c)) {
            mismatch = true;
            return false;
        }
        // Counts every shared cell, flipped or not, so Order is a position among all of them.
        const qint64 order = result.SharedCells++;
        CellEnd after = CellEndOf(cell);
        if (after.End == w.End.End)
            return true;
        if (pair.Margin)
            after.Margin = pair.Margin(cell);
        ++result.Flipped;
        if (pair.Top <= 0)
            return true;
        MatrixFlip flip{result.OldRows[oldRow], result.OldColumns[oldColumn], w.End, after, order};
        if (static_cast<int>(top.size()) < pair.Top) {
            top.push(std::move(flip));
        } else if (MovedLess()(flip, top.top())) {
            // The heap is full and its top is the weakest flip kept, so the better one takes its
            // place.
            top.pop();
            top.push(std::move(flip));
        }
        return true;
    };
    const MatrixStreamResult newRun = StreamMatrix(*pair.New, newQuery, newStream);
    // Must come before the join: the old run may be waiting for room in a queue that nobody
    // empties any more. oldRun may be read only after the join.
    meeting.stop();
    oldThread.join();

    result.OldCells = oldRun.Written;
    result.NewCells = newRun.Written;
    result.Threads = oldRun.Threads + newRun.Threads;
    // The most specific cause goes first: a mismatch also makes the new run's sink fail, and would
    // otherwise be reported as a run that ended early.
    if (!oldRun.ThreadError.isEmpty())
        result.Error = oldRun.ThreadError;
    else if (!newRun.ThreadError.isEmpty())
        result.Error = newRun.ThreadError;
    else if (mismatch)
        result.Error = QStringLiteral("the shared units do not come in the same order");
    else if (oldRun.SinkFailed || newRun.SinkFailed || oldRun.Cancelled || newRun.Cancelled)
        result.Error = QStringLiteral("the runs ended before every battle was fought");
    for (; !top.empty(); top.pop())
        result.TopFlips.push_back(top.top());
    // The heap gives up its weakest flip first, so the list is turned round.
    std::reverse(result.TopFlips.begin(), result.TopFlips.end());
    return result;
}
