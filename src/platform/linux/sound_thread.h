#pragma once
// Every PortAudio call of the station runs on one thread of its own, one at a
// time, and its caller waits for it only so long. A sound server that hangs
// (stopped, or wedged with its socket still open) then holds that thread and
// never the station's: the call is reported as failed when its bound passes,
// and every later call fails at once until the hung one has returned.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tavolk::portaudio {

class SoundThread {
public:
    // The one thread; never ended, so that a hung call can never hold up the
    // end of the station either.
    static SoundThread& shared();

    // Runs `job` there and waits at most `bound` for it. False when it did not
    // end in time (the job still runs when the thread is free, unless it had
    // not started: then it never runs) or when the thread is hung already.
    // A job must own what it uses, or use only what outlives the thread.
    bool run(std::function<void()> job, std::chrono::milliseconds bound);
    // Hands `job` over without waiting for it.
    void post(std::function<void()> job);
    // For what must happen sooner or later (closing a stream): run() while
    // the thread answers, otherwise handed over to run once it is free again.
    // False when it was not done within `bound`.
    bool runOrLater(std::function<void()> job, std::chrono::milliseconds bound);
    // True while a call that outlived its bound has not returned.
    bool hung() const;

    // run() for a job with an answer: nullopt when it did not end in time.
    // `job` is copied to the thread: it must own what it uses.
    template <class Job>
    auto ask(Job job, std::chrono::milliseconds bound) -> std::optional<decltype(job())> {
        auto answer = std::make_shared<std::optional<decltype(job())>>();
        if (!run([answer, job = std::move(job)]() mutable { *answer = job(); }, bound)) return std::nullopt;
        return *answer;
    }

    struct State;

private:
    SoundThread();
    std::shared_ptr<State> m_state;
};

// PortAudio's start and end, each within kStartBound and kCloseBound on the
// sound thread. False when the library did not start.
bool startLibrary();
void endLibrary();

// How long the station waits for the sound system: to open and start a
// stream, and to stop or close one.
constexpr std::chrono::milliseconds kOpenBound{4000};
constexpr std::chrono::milliseconds kCloseBound{500};
// For the library's start and end, which may probe every device.
constexpr std::chrono::milliseconds kStartBound{10000};

}  // namespace tavolk::portaudio
