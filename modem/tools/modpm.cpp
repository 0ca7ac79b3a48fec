// Second coder stage: modulates the frames from bin2sym with codec2's DATAC1
// and leaves the 8000 Hz audio as 32-bit floats for flt2wav.
#include "lib/datac1_modem.h"
#include "lib/frame_code.h"
#include "lib/stage_files.h"

#include <cstdio>
#include <fstream>

using namespace tavolk::modem;

int main() {
    const auto bytes = readFileBytes(kSymbolFile);
    if (!bytes || bytes->empty() || bytes->size() % kFramePayload != 0) {
        appendCoderLog(std::string("modpm: missing or damaged ") + kSymbolFile);
        return 1;
    }
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at < bytes->size(); at += kFramePayload)
        frames.emplace_back(bytes->begin() + at, bytes->begin() + at + kFramePayload);
    const auto audio = modulateFrames(frames);
    std::ofstream out(kModemFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(audio.data()), static_cast<std::streamsize>(audio.size() * sizeof(float)));
    if (!out) {
        appendCoderLog(std::string("modpm: cannot write ") + kModemFile);
        return 1;
    }
    char line[128];
    std::snprintf(line, sizeof line, "modpm: %zu frames modulated, %.1f s at %d Hz", frames.size(),
                  audio.size() / double(kModemRate), kModemRate);
    appendCoderLog(line);
    return 0;
}
