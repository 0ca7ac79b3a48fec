// The detection templates of the station folder, measured rather than typed:
// each marker signal is run through the station's own spectrum analysis
// (raised-cosine 1024-point FFT and the fast running average) and the 172
// bins from 43 to 214 are kept, as the station's correlator reads them.
// Links the station core (src/dsp).
#pragma once

#include "signals.h"

#include <array>
#include <string>

namespace tavolk::modem {

constexpr int kTemplateBins = 172;
constexpr int kTemplateFirstBin = 43;

std::array<float, kTemplateBins> measureTemplate(Marker marker);

// Writes the three template files ("ccrefl3c.flt", "ccreft3c.flt",
// "ccrefa4f.flt") into folder, little-endian floats.
bool writeTemplates(const std::string& folder);

}  // namespace tavolk::modem
