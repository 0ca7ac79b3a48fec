// Build-time generator of the tone files an installation supplies: the tuning
// tones, the 1750 Hz repeater tone, a short silence and the abort signal.
// Usage: make_station_sounds <station folder>
#include "lib/signals.h"
#include "lib/wav_io.h"

#include <cstdio>
#include <string>

using namespace tavolk::modem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_station_sounds <folder>\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    bool ok = true;
    ok &= writeWav(dir + "2tone-12.wav", toneSignal({1180.0, 1520.0}, 12.0, 0.7), 11025);
    ok &= writeWav(dir + "t1750d6.wav", toneSignal({1750.0}, 6.0, 0.7), 11025);
    ok &= writeWav(dir + "zerodccp.wav", std::vector<float>(11025 / 2, 0.0f), 11025);
    ok &= writeWav(dir + "aborttx.wav", markerSignal(Marker::Abort, kAbortSeconds), 11025);
    if (!ok) std::fprintf(stderr, "make_station_sounds: cannot write into %s\n", argv[1]);
    return ok ? 0 : 1;
}
