// Last coder stage: resamples the modem audio to 11025 Hz, puts the leader in
// front and the trailer behind, and writes the transmission "woutkqv.wav".
#include "lib/datac1_modem.h"
#include "lib/stage_files.h"
#include "lib/transmitter.h"
#include "lib/wav_io.h"

#include <cstdio>
#include <cstring>

using namespace tavolk::modem;

int main() {
    const auto bytes = readFileBytes(kModemFile);
    if (!bytes || bytes->empty() || bytes->size() % sizeof(float) != 0) {
        appendCoderLog(std::string("flt2wav: missing or damaged ") + kModemFile);
        return 1;
    }
    std::vector<float> modem(bytes->size() / sizeof(float));
    std::memcpy(modem.data(), bytes->data(), bytes->size());
    const auto audio = assembleTransmission(modem);
    if (!writeWav(kCodedWav, audio, kAudioRate)) {
        appendCoderLog(std::string("flt2wav: cannot write ") + kCodedWav);
        return 1;
    }
    std::remove(kSymbolFile);
    std::remove(kModemFile);
    char line[128];
    std::snprintf(line, sizeof line, "flt2wav: %s written, %.1f s at %d Hz", kCodedWav,
                  audio.size() / double(kAudioRate), kAudioRate);
    appendCoderLog(line);
    return 0;
}
