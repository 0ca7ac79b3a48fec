#pragma once
// A station core on fakes in an empty install folder.
#include <memory>

#include "app/station.h"
#include "support/fakes.h"
#include "support/hook_spy.h"
#include "support/temp_dir.h"

namespace tavolk::test {

struct StationFixture {
    TempDir dir;
    FakeOperator op;
    FakeSoundInput soundIn;
    FakeSoundOutput soundOut;
    FakeSerial serial;
    FakeLauncher launcher;
    FakeClipboard clipboard;
    FakeClock clock;
    FakeRig fakeRig;
    RigControl* rig = &fakeRig;  // the CAT rig the station is given
    HookSpy spy;
    std::unique_ptr<Station> station;

    StationFixture() { make(); }
    void make() {
        station = std::make_unique<Station>(
            Platform{op, soundIn, soundOut, serial, launcher, clipboard, &clock, nullptr, nullptr, rig}, dir.path());
        spy.attach(*station);
    }
    // Created and activated once: the capture runs.
    Station& started() {
        station->FormCreate();
        station->FormActivate();
        return *station;
    }
    // Delivers `n` blocks from the sound card and processes them.
    void feed(int n, std::int16_t value = 0) {
        Block b;
        b.fill(value);
        for (int i = 0; i < n; ++i) {
            soundIn.deliver(b);
            if (i % 32 == 31) station->pumpCapture();
        }
        station->pumpCapture();
    }
};

}  // namespace tavolk::test
