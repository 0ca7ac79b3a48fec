// The coder's side: from a file and its mode to frames, and from frames to the
// finished 11025 Hz transmission (leader, data bursts, trailer). The number of
// frames is chosen so that the air time follows the station's estimate; the
// parity fills whatever the frames can carry beyond the data.
#pragma once

#include "coded_stream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tavolk::modem {

struct CodingPlan {
    int frames = 0;
    int blocks = 0;
    int symbolsPerBlock = 0;
    int codewordsPerBlock = 0;
    double airSeconds = 0;    // what the finished WAV will last
    int estimateSeconds = 0;  // the station's S x k div 1000 + 4
};

CodingPlan planCoding(Mode mode, int64_t streamLength, int64_t fileSize);

// Total length of a transmission of this many frames in this mode.
double transmissionSeconds(int frames, Mode mode = Mode::R20);

// The 8000 Hz modem audio of coded frames, on the waveform and with as many
// frames to a burst as their format (read from the first frame) wants.
std::vector<float> modulateCodedFrames(const std::vector<std::vector<uint8_t>>& frames);

// Turns the 8000 Hz modem output into the 11025 Hz transmission.
std::vector<float> assembleTransmission(const std::vector<float>& modem8000);

}  // namespace tavolk::modem
