/*
 * Drives a hamlib rig from one detached worker thread. Callers queue jobs (PTT set or read, close)
 * in Shared under its mutex and wait on futures for up to kAnswerWait. Between jobs the worker
 * polls the dial frequency every kPollEvery. The RIG handle and the open and attempt bookkeeping
 * are the worker's alone. config, wanted, generation, frequency and linkTrouble are shared under
 * the mutex. A config change or a release raises generation, which makes the worker reopen or
 * close on its next use.
 */
#include "platform/linux/hamlib_rig.h"

#include <hamlib/rig.h>

#include "platform/linux/hamlib_setup.h"

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <deque>
#include <functional>
#include <future>
#include <thread>
#include <tuple>

namespace tavolk {

namespace {

using SteadyClock = std::chrono::steady_clock;

// hamlib talks on standard error at every call, whatever its debug level says.
int quiet(enum rig_debug_level_e, rig_ptr_t, const char*, va_list) { return 0; }

// rigerror2's text with trailing line ends stripped. An empty text becomes "error N".
std::string errorText(int rc) {
    std::string text = rigerror2(rc);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.empty() ? "error " + std::to_string(rc) : text;
}

// The connection itself failed: it is made again before the next call.
bool connectionLost(int rc) {
    // Codes may arrive negated, so their magnitude is matched against the RIG_E constants.
    rc = rc < 0 ? -rc : rc;
    return rc == RIG_EIO || rc == RIG_ETIMEOUT || rc == RIG_EPROTO || rc == RIG_BUSERROR || rc == RIG_BUSBUSY ||
           rc == RIG_EPOWER;
}

// For example, model 1 on "/dev/ttyUSB0" at 9600 gives "hamlib model 1 on /dev/ttyUSB0 at 9600
// baud". An empty port or a speed of 0 drops that part.
std::string describe(const RigConfig& c) {
    std::string where = "hamlib model " + std::to_string(c.model);
    if (!c.port.empty()) where += " on " + c.port;
    if (c.speed > 0) where += " at " + std::to_string(c.speed) + " baud";
    return where;
}

// rig_list_foreach callback. Null maker or model names become "", and returning 1 keeps the
// listing going.
int collect(const rig_caps* caps, rig_ptr_t data) {
    auto* list = static_cast<std::vector<RigModel>*>(data);
    list->push_back(
        {int(caps->rig_model), caps->mfg_name ? caps->mfg_name : "", caps->model_name ? caps->model_name : ""});
    return 1;  // go on
}

}  // namespace

struct HamlibRig::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stop = false;
    RigConfig config;
    bool wanted = false;  // configured and not released
    // Raised by each config change and by release; it is compared with openGeneration to tell that
    // an open rig is stale.
    unsigned generation = 0;
    std::optional<double> frequency;
    std::string linkTrouble;  // why the last reading of the dial found no rig

    // The worker's own.
    RIG* rig = nullptr;
    // The generation the current rig was opened for.
    unsigned openGeneration = 0;
    // When and for which generation the last open was tried, so poll can wait kRetryEvery before
    // trying the same config again.
    SteadyClock::time_point lastAttempt{};
    unsigned attemptGeneration = 0;
    bool attempted = false;
    bool finished = false;  // the worker has closed the rig and ended

    // Does nothing without an open rig. Otherwise it closes, frees and forgets the handle.
    void closeRig() {
        if (!rig) return;
        rig_close(rig);
        rig_cleanup(rig);
        rig = nullptr;
    }

    // Opens the configured rig unless it is open already; "" or why not.
    std::string ensureOpen() {
        // Copies the settings under the lock, then opens without holding it, so callers queueing
        // jobs are not held up by a slow open.
        RigConfig c;
        unsigned g = 0;
        bool on = false;
        {
            std::lock_guard lock(mutex);
            c = config;
            g = generation;
            on = wanted;
        }
        // Reuses the rig only while it is open, current and still wanted.
        if (rig && openGeneration == g && on) return {};
        closeRig();
        if (!on || c.model <= 0) return "CAT is not set up: no rig model chosen";
        // The attempt is recorded even if it fails below.
        attempted = true;
        attemptGeneration = g;
        lastAttempt = SteadyClock::now();
        RIG* r = rig_init(rig_model_t(c.model));
        if (!r) return "hamlib knows no rig model " + std::to_string(c.model);
        int rc = hamlib::setUp(r, c.port, c.speed);
        if (rc != RIG_OK) {
            // The handle never became rig, so it is freed here.
            rig_cleanup(r);
            return describe(c) + ": the set-up is refused (" + errorText(rc) + ")";
        }
        rc = rig_open(r);
        if (rc != RIG_OK) {
            rig_cleanup(r);
            return describe(c) + ": no answer (" + errorText(rc) + ")";
        }
        rig = r;
        openGeneration = g;
        return {};
    }

    struct PttAnswer {
        std::string why;  // empty: done
        bool refused = false;
    };

    // An empty why means done. refused is set only when the rig answered but rejected the command,
    // not when the link was lost.
    PttAnswer setPtt(bool on) {
        std::string why = ensureOpen();
        if (!why.empty()) return {why};
        int rc = rig_set_ptt(rig, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
        // A lost connection gets exactly one retry on a freshly opened rig.
        if (rc != RIG_OK && connectionLost(rc)) {
            // A daemon started again since, say: one more try on a new connection.
            closeRig();
            why = ensureOpen();
            if (!why.empty()) return {why};
            rc = rig_set_ptt(rig, RIG_VFO_CURR, on ? RIG_PTT_ON : RIG_PTT_OFF);
        }
        if (rc == RIG_OK) return {};
        std::string where;
        {
            std::lock_guard lock(mutex);
            where = describe(config);
        }
        // Still lost: the rig is closed so the next call reopens it.
        if (connectionLost(rc)) {
            closeRig();
            return {where + ": no answer to PTT " + (on ? "on" : "off") + " (" + errorText(rc) + ")"};
        }
        return {where + ": PTT " + (on ? "on" : "off") + " refused (" + errorText(rc) + ")", true};
    }

    // Not open or a failed read gives nullopt. Any state other than OFF counts as on.
    std::optional<bool> readPtt() {
        if (!ensureOpen().empty()) return std::nullopt;
        ptt_t ptt = RIG_PTT_OFF;
        const int rc = rig_get_ptt(rig, RIG_VFO_CURR, &ptt);
        if (rc != RIG_OK) {
            if (connectionLost(rc)) closeRig();
            return std::nullopt;
        }
        return ptt != RIG_PTT_OFF;
    }

    void poll() {
        bool on = false;
        unsigned g = 0;
        {
            std::lock_guard lock(mutex);
            on = wanted;
            g = generation;
        }
        std::optional<double> read;
        // Unchanged while no reading was tried (between two attempts to reach
        // a rig that did not answer).
        std::optional<std::string> trouble;
        // Not wanted: closes the rig and clears the trouble text.
        if (!on) {
            closeRig();
            trouble = "";
        } else if (rig || !attempted || attemptGeneration != g || SteadyClock::now() - lastAttempt >= kRetryEvery) {
            const std::string why = ensureOpen();
            trouble = why;
            if (why.empty()) {
                freq_t f = 0;
                const int rc = rig_get_freq(rig, RIG_VFO_CURR, &f);
                // A zero reading, or an error that is not a lost link, leaves the frequency
                // unknown but keeps the rig open.
                if (rc == RIG_OK && f > 0) {
                    read = double(f);
                } else if (connectionLost(rc)) {
                    std::lock_guard lock(mutex);
                    trouble = describe(config) + ": no answer (" + errorText(rc) + ")";
                    closeRig();
                }
            }
        }
        // frequency is replaced on every poll, so a skipped or failed read makes it unknown.
        std::lock_guard lock(mutex);
        frequency = read;
        if (trouble) linkTrouble = *trouble;
    }

    void run() {
        auto nextPoll = SteadyClock::now() + kPollEvery;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait_until(lock, nextPoll, [this] { return stop || !jobs.empty(); });
            // What was asked before the end is still done (PTT off last of all).
            if (!jobs.empty()) {
                std::function<void()> job = std::move(jobs.front());
                jobs.pop_front();
                lock.unlock();
                job();
                lock.lock();
                continue;
            }
            if (stop) break;
            // Woken before the poll is due: waits again.
            if (SteadyClock::now() < nextPoll) continue;
            lock.unlock();
            poll();
            lock.lock();
            // The next poll is counted from the end of this one.
            nextPoll = SteadyClock::now() + kPollEvery;
        }
        lock.unlock();
        closeRig();
        lock.lock();
        // Set under the lock and announced, so the destructor's bounded wait can see it.
        finished = true;
        wake.notify_all();
    }
};

namespace {

// Filled once in the constructor and only read afterwards.
std::vector<RigModel>& modelList() {
    static std::vector<RigModel> list;
    return list;
}

}  // namespace

HamlibRig::HamlibRig() : m_shared(std::make_shared<Shared>()) {
    static std::once_flag once;
    // Once per process: silences hamlib's output, loads the backends and lists the models, sorted
    // by maker, then name, then number.
    std::call_once(once, [] {
        rig_set_debug(RIG_DEBUG_NONE);
        rig_set_debug_callback(quiet, nullptr);
        // Loaded here, before any worker runs: the library's list of models is
        // then only ever read.
        rig_load_all_backends();
        std::vector<RigModel>& list = modelList();
        rig_list_foreach(collect, &list);
        std::sort(list.begin(), list.end(), [](const RigModel& a, const RigModel& b) {
            return std::tie(a.maker, a.name, a.number) < std::tie(b.maker, b.name, b.number);
        });
    });
    // The thread holds the shared part: should a dead rig hold it past the
    // station's end, it is let go and finishes on its own.
    std::thread([s = m_shared] { s->run(); }).detach();
}

HamlibRig::~HamlibRig() {
    // The worker does what it was given (PTT off) and closes the rig; a rig
    // that holds it longer than a bounded wait is left to it.
    std::unique_lock lock(m_shared->mutex);
    m_shared->stop = true;
    m_shared->wake.notify_all();
    // If the worker is not finished in time, the destructor returns anyway. The worker's own
    // shared_ptr keeps Shared alive until it ends.
    m_shared->wake.wait_for(lock, kAnswerWait, [this] { return m_shared->finished; });
}

// Returns a copy of the sorted list.
std::vector<RigModel> HamlibRig::models() { return modelList(); }

void HamlibRig::configure(const RigConfig& config) {
    std::lock_guard lock(m_shared->mutex);
    // Only a different config, or the first configure after a release, raises generation and
    // forgets the old reading and trouble. Repeating the same config keeps the open rig.
    if (!m_shared->wanted || !(m_shared->config == config)) {
        m_shared->config = config;
        ++m_shared->generation;
        m_shared->frequency.reset();
        m_shared->linkTrouble.clear();
    }
    m_shared->wanted = true;
    m_shared->wake.notify_all();
}

// Raises generation and queues a close, so the worker drops the rig right away rather than at its
// next poll.
void HamlibRig::release() {
    std::lock_guard lock(m_shared->mutex);
    m_shared->wanted = false;
    ++m_shared->generation;
    m_shared->frequency.reset();
    m_shared->linkTrouble.clear();
    m_shared->jobs.push_back([s = m_shared.get()] { s->closeRig(); });
    m_shared->wake.notify_all();
}

bool HamlibRig::setPtt(bool on) {
    // The job holds its own reference to the promise, so a job that runs after this call has given
    // up still has a promise to fill.
    auto answer = std::make_shared<std::promise<Shared::PttAnswer>>();
    std::future<Shared::PttAnswer> result = answer->get_future();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->jobs.push_back([s = m_shared.get(), on, answer] { answer->set_value(s->setPtt(on)); });
        m_shared->wake.notify_all();
    }
    Shared::PttAnswer got;
    // After kAnswerWait the call reports no answer. The job stays queued and still runs later.
    if (result.wait_for(kAnswerWait) != std::future_status::ready) {
        std::lock_guard lock(m_shared->mutex);
        got.why = describe(m_shared->config) + ": no answer within " + std::to_string(kAnswerWait.count()) + " ms";
    } else {
        got = result.get();
    }
    // The result goes under its own mutex, so lastError and lastRefused never wait on the worker's
    // lock.
    std::lock_guard lock(m_errorMutex);
    m_error = got.why;
    m_refused = got.refused;
    return got.why.empty();
}

std::optional<bool> HamlibRig::readPtt() {
    auto answer = std::make_shared<std::promise<std::optional<bool>>>();
    std::future<std::optional<bool>> result = answer->get_future();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->jobs.push_back([s = m_shared.get(), answer] { answer->set_value(s->readPtt()); });
        m_shared->wake.notify_all();
    }
    // A timeout reads as unknown, the same as a failed read.
    if (result.wait_for(kAnswerWait) != std::future_status::ready) return std::nullopt;
    return result.get();
}

// The last poll's reading; the rig itself is not touched.
std::optional<double> HamlibRig::dialFrequency() {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->frequency;
}

std::string HamlibRig::lastError() const {
    std::lock_guard lock(m_errorMutex);
    return m_error;
}

bool HamlibRig::lastRefused() const {
    std::lock_guard lock(m_errorMutex);
    return m_refused;
}

std::string HamlibRig::linkTrouble() {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->linkTrouble;
}

}  // namespace tavolk
