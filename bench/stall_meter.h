#pragma once
// What the main-thread stall benches share: a 1 ms timer on the main thread
// that notes the longest gap between its ticks while a window works, an
// operator that only prints, a clipboard that holds nothing, and a textured
// stand-in for the natural photographs when they are not installed.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "imaging/bitmap.h"
#include "platform/clipboard.h"
#include "platform/operator.h"

namespace tavolk::bench {

struct Stall {
    double longestMs = 0;  // the longest gap between two ticks of the 1 ms timer
    double totalMs = 0;    // from `start` until `done` held
    int ticks = 0;
};

// Lets the window settle for `settleMs`, runs `start`, and measures until `done` holds.
inline Stall measureStall(int settleMs, const std::function<void()>& start, const std::function<bool()>& done) {
    Stall r;
    QElapsedTimer clock, sinceTick;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        r.longestMs = std::max(r.longestMs, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
        ++r.ticks;
    });
    QEventLoop loop;
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(settleMs, [&] {
        tick.start();
        watch.start();
        sinceTick.start();
        clock.start();
        start();
    });
    loop.exec();
    r.totalMs = clock.nsecsElapsed() / 1e6;
    return r;
}

class QuietOperator : public Operator {
public:
    void inform(const std::string& t) override { std::fprintf(stderr, "%s\n", t.c_str()); }
    void warn(const std::string& t) override { std::fprintf(stderr, "warning: %s\n", t.c_str()); }
    void error(const std::string& t) override { std::fprintf(stderr, "error: %s\n", t.c_str()); }
    bool confirm(const std::string&) override { return false; }
    std::optional<std::uint32_t> chooseColour(std::uint32_t) override { return std::nullopt; }
};

class NoClipboard final : public Clipboard {
public:
    void putBitmap(int, int, std::span<const std::uint32_t>) override {}
    void putText(const std::string&) override {}
};

// Noise of the given size, for a machine without the photographs.
inline Bitmap texturedStandIn(int width, int height) {
    Bitmap b = Bitmap::rgb(width, height);
    std::uint32_t seed = 1;
    for (auto& v : b.pixels) v = std::uint8_t((seed = seed * 1664525u + 1013904223u) >> 24);
    return b;
}

}  // namespace tavolk::bench
