#pragma once
// The receive front end's instruments, run by the per-block processing: the
// oscilloscope and level meter, the spectrum and its averages, the signal
// detector, the waterfall AGC, the spectrum trace and the waterfall. The
// station owns one; the shell shows its pictures.
#include "display/level_meter.h"
#include "display/oscilloscope.h"
#include "display/spectrum_trace.h"
#include "display/squelch.h"
#include "display/waterfall.h"
#include "display/waterfall_agc.h"
#include "dsp/detection.h"
#include "dsp/spectrum_analyser.h"
#include "dsp/spectrum_averages.h"

namespace tavolk {

struct FrontEnd {
    display::Oscilloscope oscilloscope;
    display::LevelMeter levelMeter;
    dsp::SpectrumAnalyser analyser;
    dsp::SpectrumAverages averages;
    display::WaterfallAgc agc;
    display::SpectrumTrace trace;
    display::Waterfall waterfall;
    // Leader, trailer and abort detection, tuning measurements.
    dsp::SignalDetector detection;
    // What the detector saw; the trace's pen colour follows it.
    display::DetectorFlags detector;
    int squelchThreshold = 326;   // `SquelchThreshold`
    float displayScale = 0.0f;    // `DisplayScale` of the current block
    bool scopeEnabled = true;     // the "Scope / Status" tab is shown
    bool waterfallMoved = false;  // this block added a waterfall line
};

}  // namespace tavolk
