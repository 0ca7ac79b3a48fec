/*
 * Lists a PulseAudio server's sinks or sources on a private main loop that is stepped by hand, so
 * the whole call is bounded by the timeout. The templated `collect` serves as the callback for
 * both listings. It appends each entry to a `Listing` and records, on the end marker, whether the
 * server finished the list. `devices` connects, asks once the context is ready, and steps the loop
 * until the request is over or the deadline passes. It returns the entries only when the listing
 * was whole, and an empty vector otherwise.
 */
#include "platform/linux/pulse_devices.h"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <chrono>

namespace tavolk::pulse {

namespace {

// Filled by `collect` while the loop is dispatched; `complete` stays false on refusal, timeout or
// a failed connection.
struct Listing {
    std::vector<Device> found;
    bool complete = false;
};

template <typename Info>
void collect(pa_context*, const Info* info, int eol, void* self) {
    auto* listing = static_cast<Listing*>(self);
    if (eol != 0) {
        listing->complete = eol > 0;  // negative: the server refused the listing
        return;
    }
    // An entry with no name is skipped, since the station opens devices by name; a missing
    // description becomes empty.
    if (info && info->name) listing->found.push_back({info->name, info->description ? info->description : ""});
}

}  // namespace

std::vector<Device> devices(bool capture, int timeoutMs) {
    Listing listing;
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "tavolk");
    bool ended = false;  // the listing is over, whole or not
    if (context && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        pa_operation* asking = nullptr;
        // The loop also ends when any main-loop step fails, or when the context falls into a
        // failed or terminated state.
        while (!ended && std::chrono::steady_clock::now() < deadline) {
            // A server that stops answering must not hold the station: wake
            // every 20 ms to look at the clock.
            if (pa_mainloop_prepare(loop, 20000) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0)
                break;
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            // Asks only once, and only after the connection is ready; `asking` keeps the one
            // request until the end.
            if (state == PA_CONTEXT_READY && !asking) {
                asking = capture ? pa_context_get_source_info_list(context, collect<pa_source_info>, &listing)
                                 : pa_context_get_sink_info_list(context, collect<pa_sink_info>, &listing);
                if (!asking) break;
            }
            // The request leaves RUNNING once the end marker has been delivered or it was
            // cancelled.
            if (asking && pa_operation_get_state(asking) != PA_OPERATION_RUNNING) ended = true;
        }
        if (asking) {
            // On a timeout the request is still running; it is cancelled before the context and
            // loop are freed.
            if (pa_operation_get_state(asking) == PA_OPERATION_RUNNING) pa_operation_cancel(asking);
            pa_operation_unref(asking);
        }
        pa_context_disconnect(context);
    }
    if (context) pa_context_unref(context);
    pa_mainloop_free(loop);
    // A list cut short by a timeout or a refusal is thrown away whole rather than returned in
    // part.
    return listing.complete ? listing.found : std::vector<Device>{};
}

}  // namespace tavolk::pulse
