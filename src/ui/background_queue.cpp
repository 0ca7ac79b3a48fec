#include "ui/background_queue.h"

#include <QThread>
#include <memory>

namespace tavolk {

BackgroundQueue::BackgroundQueue(QObject* parent) : QObject(parent) {}

BackgroundQueue::~BackgroundQueue() {
    m_queue.clear();
    if (m_running) {
        // The step holds references into the station, which outlives us.
        m_running->disconnect(this);
        m_running->wait();
        delete m_running;
    }
}

void BackgroundQueue::run(std::function<void()> work, std::function<void()> done) {
    m_queue.push_back({std::move(work), std::move(done)});
    if (!m_running) startNext();
}

void BackgroundQueue::startNext() {
    if (m_running || m_queue.empty()) return;
    auto step = std::make_shared<Step>(std::move(m_queue.front()));
    m_queue.pop_front();
    m_running = QThread::create([step] { step->work(); });
    // finished() comes from the worker; the slot runs here, on our thread.
    connect(m_running, &QThread::finished, this, [this, step] {
        m_running->deleteLater();
        m_running = nullptr;
        step->done();
        emit stepDone();
        startNext();
    });
    m_running->start();
}

}  // namespace tavolk
