// The RX level meter: a peak follower of the input (`RxLevel`, fast attack, slow decay), its
// 171 x 13 level bar, the squelch decision and the one-line signal status and dB readout.
// Owns `RxLevel`, `AboveSquelch` and the bar picture; the squelch threshold comes in per block.
#pragma once

#include <string>
#include <string_view>

#include "display/pixel_buffer.h"

namespace tavolk::display {

inline constexpr std::string_view kRxLevelHint = "0 dB = sound card input clipping level";

// The status line of the "Scope / Status" tab; each rule overrides the one before:
// "RX signal OK" above the squelch, else "Low RX signal"; "No RX signal" below 103;
// "Overdrive !" above 26000.
std::string_view rxStatusText(float rxLevel, bool aboveSquelch);

// The readout next to "RX: ": round(8.686 x ln(RxLevel / 32768)) followed by " dB ".
// 0 dB is the input's clipping level; the floor of the level (0.36) reads -99 dB.
std::string rxLevelDbText(float rxLevel);

// Bar colour as a colour value: red above 26000, green below 3260, lime between.
std::uint32_t levelBarColour(float rxLevel);

class LevelMeter {
public:
    static constexpr int kBarWidth = 171;
    static constexpr int kBarHeight = 13;
    static constexpr float kInitialRxLevel = 100.0F;
    static constexpr float kMinRxLevel = 0.36F;
    static constexpr float kMaxRxLevel = 32767.0F;

    LevelMeter();

    // One block: follow the oscilloscope's peak (attack 2/3 towards a higher peak, decay one sixth
    // of the distance), clamp to 0.36 .. 32767, redraw the bar, decide `AboveSquelch`.
    void process(int peak, int squelchThreshold);

    float rxLevel() const { return m_rxLevel; }
    bool aboveSquelch() const { return m_aboveSquelch; }
    std::string_view statusText() const { return rxStatusText(m_rxLevel, m_aboveSquelch); }
    std::string dbText() const { return rxLevelDbText(m_rxLevel); }
    const PixelBuffer& bar() const { return m_bar; }

private:
    void drawBar();

    float m_rxLevel = kInitialRxLevel;
    bool m_aboveSquelch = false;
    PixelBuffer m_bar;
};

}  // namespace tavolk::display
