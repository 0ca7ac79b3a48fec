// The decoder: reads the recording "rxkqv.wav" (with or without a WAV header),
// writes the received file under its transmitted name and then, last, the
// decoder log "wkqv.txt". Usage: wav2bin [--fast] [recording]
#include "lib/receiver.h"
#include "lib/stage_files.h"
#include "lib/wav_io.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace tavolk::modem;

int main(int argc, char** argv)
{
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
    if (const auto audio = readAudio(input)) {
        try {
            r = receive(audio->samples, audio->rate, options);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "wav2bin: %s\n", e.what());
            r = Reception{};
            r.outputName = kDefaultOutputName;
        }
    }
    if (r.outputName.empty())
        r.outputName = kDefaultOutputName;
    writeFileBytes(r.outputName, r.fileBytes);
    const bool ok = writeLinesAtomically(kDecoderScratchLog, kDecoderLog, decoderLog(r, input, fast));
    return ok ? 0 : 1;
}
