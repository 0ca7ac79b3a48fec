// Second coder stage: modulates the frames from bin2sym with codec2's DATAC1,
// or DATAC3 for the weak-signal mode (every frame names its mode), and leaves
// the 8000 Hz audio as 32-bit floats for flt2wav.
#include "lib/datac1_modem.h"
#include "lib/frame_code.h"
#include "lib/stage_files.h"
#include "lib/transmitter.h"

#include <cstdio>
#include <fstream>
#include <optional>

using namespace tavolk::modem;

int main() {
    const auto bytes = readFileBytes(kSymbolFile);
    // The first frame names its mode, and with it the frames' size.
    std::optional<FrameHeader> first;
    for (auto waveform : {Waveform::Datac1, Waveform::Datac3}) {
        const auto size = static_cast<size_t>(framePayload(waveform));
        if (!first && bytes && bytes->size() >= size)
            first = FrameHeader::read(std::span<const uint8_t>(bytes->data(), size));
    }
    const size_t frameBytes = first ? static_cast<size_t>(framePayload(first->mode)) : 0;
    if (!first || bytes->size() % frameBytes != 0) {
        appendCoderLog(std::string("modpm: missing or damaged ") + kSymbolFile);
        return 1;
    }
    std::vector<std::vector<uint8_t>> frames;
    for (size_t at = 0; at < bytes->size(); at += frameBytes)
        frames.emplace_back(bytes->begin() + at, bytes->begin() + at + static_cast<long>(frameBytes));
    const auto audio = modulateCodedFrames(frames);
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
