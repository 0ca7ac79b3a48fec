/*
 * Runs jobs one at a time on a single detached thread, fed from a queue shared under one mutex.
 * run() queues a job and waits on `finished` up to its bound; on timeout it marks the job overdue
 * and sets `hung`, so every later run() fails at once without queuing. The loop clears `hung` when
 * the overdue job returns, or when it is dropped before starting. post() queues without waiting,
 * and runOrLater() picks between the two by hung().
 */
#include "platform/linux/sound_thread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/linux/portaudio_host.h"

namespace tavolk::portaudio {

namespace {
// One queued call. Its flags are read and written only under State::mutex, shared by the waiting
// caller and the loop.
struct Job {
    std::function<void()> work;
    bool started = false;
    bool done = false;
    bool overdue = false;  // its caller stopped waiting
};
}  // namespace

struct SoundThread::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Job>> jobs;
    bool hung = false;

    void loop() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return !jobs.empty(); });
            std::shared_ptr<Job> job = std::move(jobs.front());
            jobs.pop_front();
            if (job->overdue) {
                // Given up before it started: it never runs.
                hung = false;
                continue;
            }
            job->started = true;
            // The lock is released while the work runs. Otherwise a caller's wait_for could not
            // take the mutex back to time out, and hung() would block behind a hung job.
            lock.unlock();
            job->work();
            lock.lock();
            job->done = true;
            if (job->overdue) hung = false;  // the hung call has returned
            finished.notify_all();
        }
    }
};

SoundThread& SoundThread::shared() {
    static SoundThread* thread = new SoundThread();  // never destroyed: see the header
    return *thread;
}

SoundThread::SoundThread() : m_state(std::make_shared<State>()) {
    // The detached thread holds its own copy of the State pointer, so the state it loops over
    // stays alive for as long as the thread does.
    std::thread([s = m_state] { s->loop(); }).detach();
}

bool SoundThread::run(std::function<void()> work, std::chrono::milliseconds bound) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    std::unique_lock lock(m_state->mutex);
    // A hung thread is refused before queuing, so no new job waits behind the call that has not
    // returned.
    if (m_state->hung) return false;
    m_state->jobs.push_back(job);
    m_state->wake.notify_all();
    if (m_state->finished.wait_for(lock, bound, [&] { return job->done; })) return true;
    // Set under the lock, so the loop sees it either before starting the job (and drops it) or
    // after the job returns (and clears hung).
    job->overdue = true;
    m_state->hung = true;
    return false;
}

void SoundThread::post(std::function<void()> work) {
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    std::lock_guard lock(m_state->mutex);
    m_state->jobs.push_back(std::move(job));
    m_state->wake.notify_all();
}

bool SoundThread::runOrLater(std::function<void()> job, std::chrono::milliseconds bound) {
    if (!hung()) return run(std::move(job), bound);
    post(std::move(job));
    return false;
}

bool startLibrary() {
    return SoundThread::shared().ask([] { return initialise(); }, kStartBound).value_or(false);
}

void endLibrary() {
    SoundThread::shared().run([] { Pa_Terminate(); }, kCloseBound);
}

bool SoundThread::hung() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->hung;
}

}  // namespace tavolk::portaudio
