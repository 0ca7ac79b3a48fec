#pragma once
// Runs slow steps (reading, shrinking and encoding pictures) on a worker
// thread, one at a time and in the order they came, and hands each back to
// the main thread when it is done. What is still queued when the queue goes
// is dropped; a step already running is waited for, and its `done` dropped.
#include <QObject>
#include <deque>
#include <functional>
#include <utility>

class QThread;

namespace tavolk {

class BackgroundQueue : public QObject {
    Q_OBJECT
public:
    explicit BackgroundQueue(QObject* parent = nullptr);
    ~BackgroundQueue() override;

    // `work` runs on the worker thread, then `done` on this object's thread.
    void run(std::function<void()> work, std::function<void()> done);
    bool idle() const { return !m_running && m_queue.empty(); }

signals:
    // After each `done`.
    void stepDone();

private:
    void startNext();
    struct Step {
        std::function<void()> work;
        std::function<void()> done;
    };
    std::deque<Step> m_queue;
    QThread* m_running = nullptr;
};

}  // namespace tavolk
