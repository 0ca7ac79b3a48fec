// The decoder's side: from a recording to the decoded file and the decoder
// log the station reads. Works on whatever the air and the station hand it:
// with or without a WAV header, started late, mistuned, at any level.
#pragma once

#include "coded_stream.h"
#include "frame_code.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace tavolk::modem {

inline constexpr const char* kDefaultOutputName = "Fenzo1x-decode-default.out";

struct ReceiveOptions {
    bool deepSearch = true;  // try several tunings when no leader or trailer is heard
};

struct Reception {
    bool haveAudio = false;
    double audioSeconds = 0;
    bool offsetFromMarker = false;
    double offsetHz = 0;
    bool leaderHeard = false;
    double leaderSeconds = 0;  // where the first leader was heard
    bool trailerHeard = false;
    double trailerSeconds = 0;      // where the last trailer was heard
    double demodulatedSeconds = 0;  // of the recording, where data symbols were heard
    int tuningsTried = 0;
    int framesDecoded = 0;  // of the chosen transmission
    int framesExpected = 0;
    std::array<double, kModeCount> modeScores{};
    bool haveTransmission = false;
    FrameHeader info;
    int codewordsPerBlock = 0;
    int symbolsPerBlock = 0;
    std::vector<BlockReport> blocks;
    bool nameRecovered = false;
    bool nameFromSlices = false;  // block 0 lost; the name came with the other frames
    std::string transmittedName;  // as sent
    std::string outputName;       // as written to disk
    std::vector<uint8_t> fileBytes;
    int badBlocks() const;
};

// samples at any rate; rate given.
Reception receive(const std::vector<float>& samples, int rate, const ReceiveOptions& options);

// bareFileName plus the station's rule for received names (never one of its
// own files, nothing it would load or run, cut to fit); empty when unusable.
std::string safeOutputName(const std::string& transmittedName);
// `name`, or a safe variant of it, that can be written in `folder` as a plain
// file: a folder, link or device there of that name is never written through.
// Empty when no such name is free.
std::string unusedOutputName(const std::string& name, const std::filesystem::path& folder);
// The name with control characters shown as "?", fit for one log line.
std::string printableName(const std::string& name);

// The decoder log, line by line (no line ends).
std::vector<std::string> decoderLog(const Reception& r, const std::string& inputName, bool fast);

}  // namespace tavolk::modem
