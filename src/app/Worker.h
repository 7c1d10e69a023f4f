#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

// Runs work on a thread of its own and hands its result to done on the
// context's thread. The thread must be waited for before the context goes.
template <typename Work, typename Done>
QThread* StartWorker(QObject* context, Work work, Done done) {
    QThread* thread = QThread::create([context, work, done]() {
        auto result = work();
        QMetaObject::invokeMethod(
            context, [done, result]() { done(result); }, Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}
