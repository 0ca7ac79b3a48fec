// First coder stage: reads the file to send under its coded name, builds the
// coded stream and lays it out, with its Reed-Solomon parity, on air frames.
// Usage: bin2sym <coded name> <redundancy 10|20|40|70, or 100 for the weak-signal
// mode> (one or two arguments).
#include "lib/coded_stream.h"
#include "lib/frame_code.h"
#include "lib/stage_files.h"
#include "lib/transmitter.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace tavolk::modem;

int main(int argc, char** argv) {
    // The station may hand over "name 20" as one string; split it either way.
    std::string joined;
    // Arguments are joined and split again on whitespace, so two arguments and one string "name
    // 20" give the same two words; a third word is refused.
    for (int i = 1; i < argc; ++i) joined += std::string(argv[i]) + " ";
    std::istringstream words(joined);
    std::string name, redundancy, extra;
    words >> name >> redundancy >> extra;
    if (name.empty() || redundancy.empty() || !extra.empty()) {
        appendCoderLog("bin2sym: expected a coded name and a redundancy (10, 20, 40, 70 or 100)");
        return 2;
    }
    int percent = 0;
    try {
        percent = std::stoi(redundancy);
    } catch (...) {}
    const auto mode = modeFromPercent(percent);
    // Comparing back with the text refuses forms that stoi accepts loosely, such as "020" or
    // "20x", which both read as 20.
    if (!mode || std::to_string(percent) != redundancy) {
        appendCoderLog("bin2sym: unknown redundancy '" + redundancy + "' (10, 20, 40, 70 or 100)");
        return 2;
    }
    if (name.size() > static_cast<size_t>(kMaxNameLength)) {
        appendCoderLog("bin2sym: coded name longer than 255 characters");
        return 2;
    }
    const auto file = readFileBytes(name);
    if (!file) {
        appendCoderLog("bin2sym: cannot read the file '" + name + "' in the install folder");
        return 1;
    }
    // The 5 counts the stream's header bytes beyond the name, as the log line below does; the
    // name, the header and the file together must fit within kMaxStreamLength.
    if (file->empty() || name.size() + 5 + file->size() > kMaxStreamLength) {
        appendCoderLog("bin2sym: file '" + name + "' is empty or larger than 65536 bytes");
        return 1;
    }
    const auto stream = buildStream(name, *file);
    // The layout is planned on the stream's length, but the air-time estimate is based on the file
    // size alone.
    const auto plan = planCoding(*mode, static_cast<int64_t>(stream.size()), static_cast<int64_t>(file->size()));
    const auto frames = encodeFrames(stream, *mode, plan.frames);
    std::vector<uint8_t> out;
    out.reserve(frames.size() * static_cast<size_t>(framePayload(*mode)));
    // Frames are concatenated with no separator; modpm splits them again using the frame size that
    // the first frame's mode gives.
    for (const auto& f : frames) out.insert(out.end(), f.begin(), f.end());
    if (!writeFileBytes(kSymbolFile, out)) {
        appendCoderLog(std::string("bin2sym: cannot write ") + kSymbolFile);
        return 1;
    }
    // Each log line is bounded at 256 bytes; snprintf cuts a longer name short rather than overrun
    // the buffer.
    char line[256];
    std::snprintf(line, sizeof line, "bin2sym: %s, %zu bytes, redundancy %d %%", name.c_str(), file->size(), percent);
    appendCoderLog(line);
    std::snprintf(line, sizeof line,
                  "bin2sym: header %zu bytes, %d blocks of %d bytes, %d symbols per block in %d codewords",
                  name.size() + 5, plan.blocks, blockSize(*mode), plan.symbolsPerBlock, plan.codewordsPerBlock);
    appendCoderLog(line);
    std::snprintf(line, sizeof line, "bin2sym: %d frames, air time %.1f s (estimate %d s)", plan.frames,
                  plan.airSeconds, plan.estimateSeconds);
    appendCoderLog(line);
    return 0;
}
