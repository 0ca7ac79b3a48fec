// The decoder: reads the recording "rxkqv.wav" (with or without a WAV header),
// writes the received file under its transmitted name and then, last, the
// decoder log "wkqv.txt". Usage: wav2bin [--fast] [recording]
//
// Whatever it is given, it ends with a log in a time bounded by the length of
// the recording: a recording far longer than the station ever makes is
// refused unread, with a log that reads as a failed reception.
#include "lib/receiver.h"
#include "lib/stage_files.h"
#include "lib/wav_io.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

using namespace tavolk::modem;

namespace {

// The station stops a recording after 10 minutes; half as much again is the
// most the decoder will look at.
constexpr double kMaxSeconds = 15 * 60;

int writeLog(const Reception& r, const std::string& input, bool fast, const std::string& refusal) {
    auto lines = decoderLog(r, input, fast);
    if (!refusal.empty()) lines.insert(lines.begin() + 3, refusal);
    const bool ok = writeLinesAtomically(kDecoderScratchLog, kDecoderLog, lines);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    bool fast = false;
    std::string input = kRecording;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--fast") == 0)
            fast = true;
        else
            input = argv[i];
    }
    ReceiveOptions options;
    options.deepSearch = !fast;
    Reception r;
    r.outputName = kDefaultOutputName;

    // Judged by its header before a sample is read: a recording of hours
    // costs neither the memory nor the time of reading it.
    const auto layout = readAudioLayout(input);
    if (layout && layout->seconds() > kMaxSeconds) {
        std::fprintf(stderr, "wav2bin: %s is too long to be a recording (%.0f s)\n", input.c_str(), layout->seconds());
        r.audioSeconds = layout->seconds();
        return writeLog(r, input, fast, "Recording refused: longer than 900 s.");
    }
    if (const auto audio = layout ? readAudio(input) : std::nullopt) {
        try {
            r = receive(audio->samples, audio->rate, options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "wav2bin: %s\n", e.what());
            r = Reception{};
        }
    }
    if (r.outputName.empty()) r.outputName = kDefaultOutputName;
    // Never written through a folder, link or device of the same name.
    const std::string name = unusedOutputName(r.outputName, ".");
    if (name.empty() || !writeFileBytes(name, r.fileBytes)) {
        std::fprintf(stderr, "wav2bin: cannot write the received file %s\n", printableName(r.outputName).c_str());
        r.nameRecovered = false;
        r.outputName = kDefaultOutputName;
        return writeLog(r, input, fast, "Received file could not be written.");
    }
    r.outputName = name;
    return writeLog(r, input, fast, "");
}
