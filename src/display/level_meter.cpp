/*
 * Smooths each block's oscilloscope peak into one RX level, then derives the bar, the squelch
 * flag, the status text and the dB readout from it. process must run once per block to keep
 * m_rxLevel, the bar and m_aboveSquelch in step; the text functions only read the level.
 */
#include "display/level_meter.h"

#include <cmath>

#include "display/squelch.h"

namespace tavolk::display {

namespace {
constexpr float kOverdriveLevel = 26000.0F;
constexpr float kLowLevel = 3260.0F;
constexpr float kNoSignalLevel = 103.0F;
}  // namespace

std::string_view rxStatusText(float rxLevel, bool aboveSquelch) {
    std::string_view text = aboveSquelch ? "RX signal OK" : "Low RX signal";
    if (rxLevel < kNoSignalLevel) {
        text = "No RX signal";
    }
    if (rxLevel > kOverdriveLevel) {
        text = "Overdrive !";
    }
    return text;
}

std::string rxLevelDbText(float rxLevel) {
    // nearbyint: halves go to the even neighbour, as the station's rounding does.
    const double db = std::nearbyint(8.686 * std::log(static_cast<double>(rxLevel) / 32768.0));
    return std::to_string(static_cast<long>(db)) + " dB ";
}

std::uint32_t levelBarColour(float rxLevel) {
    if (rxLevel > kOverdriveLevel) {
        return colour_value::kRed;
    }
    if (rxLevel < kLowLevel) {
        return colour_value::kGreen;
    }
    return colour_value::kLime;
}

LevelMeter::LevelMeter() : m_bar(kBarWidth, kBarHeight, pixelFromColourValue(colour_value::kGrey)) { drawBar(); }

void LevelMeter::process(int peak, int squelchThreshold) {
    const double level = m_rxLevel;
    // Attack example: peak 900 over level 300 gives (1800 + 300) / 3 = 700; decay example: peak 0
    // under level 1200 gives 1200 / 1.2 = 1000.
    if (peak >= level) {
        m_rxLevel = static_cast<float>((2.0 * peak + level) / 3.0);
    } else {
        m_rxLevel = static_cast<float>((0.2 * peak + level) / 1.2);
    }
    // The floor keeps the level above zero, so the logarithm in rxLevelDbText stays finite.
    if (m_rxLevel < kMinRxLevel) {
        m_rxLevel = kMinRxLevel;
    }
    if (m_rxLevel > kMaxRxLevel) {
        m_rxLevel = kMaxRxLevel;
    }
    drawBar();
    m_aboveSquelch = display::aboveSquelch(m_rxLevel, squelchThreshold);
}

void LevelMeter::drawBar() {
    // The coloured part runs to u; the grey rest starts one column before it.
    const int u = static_cast<int>(kBarWidth * static_cast<double>(m_rxLevel) / 32768.0 + 1.0);
    m_bar.fillRect(0, 0, u, kBarHeight, pixelFromColourValue(levelBarColour(m_rxLevel)));
    m_bar.fillRect(u - 1, 0, kBarWidth, kBarHeight, pixelFromColourValue(colour_value::kGrey));
}

}  // namespace tavolk::display
