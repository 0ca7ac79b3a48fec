// Channel simulator for tests and benchmarks (not part of an installation).
// Usage: hfchannel in.wav out.wav [--snr dB] [--freq Hz] [--ppm p]
//        [--moderate | --poor | --fading delay_ms doppler_hz] [--gain dB] [--seed n]
//        [--pad seconds] (the same noise alone before and after the signal)
#include "lib/hf_channel.h"
#include "lib/wav_io.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace tavolk::modem;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: hfchannel in.wav out.wav [--snr dB] [--freq Hz] [--ppm p] "
                             "[--moderate|--poor|--fading ms hz] [--gain dB] [--seed n] [--pad s]\n");
        return 2;
    }
    ChannelSettings s;
    // Options start after the two file names and are applied in order, so a later --moderate,
    // --poor or --fading overwrites the delay and Doppler an earlier one set.
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        // Reads the option's value and moves i past it; a missing value ends the program with
        // status 2, and atof turns a non-number into 0.
        auto next = [&]() -> double {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "hfchannel: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return std::atof(argv[++i]);
        };
        if (a == "--snr") {
            // Noise is switched on here and nowhere else, by giving --snr.
            s.noise = true;
            s.snrDb = next();
        } else if (a == "--freq") {
            s.frequencyHz = next();
        } else if (a == "--ppm") {
            s.clockPpm = next();
        } else if (a == "--moderate") {
            s.fading = true;
            s.delayMs = 1;
            s.dopplerHz = 0.5;
        } else if (a == "--poor") {
            s.fading = true;
            s.delayMs = 2;
            s.dopplerHz = 1;
        } else if (a == "--fading") {
            s.fading = true;
            s.delayMs = next();
            s.dopplerHz = next();
        } else if (a == "--gain") {
            s.gainDb = next();
        } else if (a == "--pad") {
            s.padSeconds = next();
        } else if (a == "--seed") {
            s.seed = static_cast<uint64_t>(next());
        } else {
            std::fprintf(stderr, "hfchannel: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    // The input is read only after every option has been parsed, so a bad option ends the run
    // before any file is touched.
    const auto in = readAudio(argv[1]);
    if (!in) {
        std::fprintf(stderr, "hfchannel: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto out = applyChannel(in->samples, in->rate, s);
    // The output is written at the input's own sample rate.
    if (!writeWav(argv[2], out, in->rate)) {
        std::fprintf(stderr, "hfchannel: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
