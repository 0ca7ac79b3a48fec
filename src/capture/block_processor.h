#pragma once
// The per-block processing of the receiver, in its fixed order: recording,
// oscilloscope, level, squelch, spectrum, tuning, trace, correlation,
// automatic recording and decoding, waterfall, status labels. Each step is a
// named place; the receive subsystems fill theirs.
#include <cstdint>
#include <functional>
#include <span>

#include "capture/auto_record.h"
#include "capture/front_end.h"
#include "capture/recorder_hooks.h"
#include "capture/recording_file.h"
#include "keying/keyer.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/station_state.h"
#include "platform/operator.h"

namespace tavolk {

class BlockProcessor {
public:
    BlockProcessor(Controls& controls, Settings& settings, StationFlags& flags, RecordingFile& recording,
                   FrontEnd& frontEnd, Operator& op, Keyer& keyer);

    // What the steps ask of the receive chain; wired by the station.
    RecorderHooks recorder;
    // After the last step of each block: whoever follows the station from
    // elsewhere (the listening page) takes the block's level and line.
    std::function<void()> afterBlock;

    // Steps 2 to 13 for one block.
    void process(std::span<const std::int16_t> block);

    // Called by the capture engine before processing starts and after it stops.
    void captureStarted() {}
    void captureStopped() {}

private:
    void appendToRecording(std::span<const std::int16_t> block);   // 2
    void sampleOscilloscope(std::span<const std::int16_t> block);  // 3
    void drawOscilloscope();                                       // 4
    void updateLevelMeter();                                       // 5
    void squelchAndAbortStops();                                   // 6
    void computeSpectrum(std::span<const std::int16_t> block);     // 7
    void spectrumAveragesAndTuning();                              // 8
    void waterfallAgcAndTrace();                                   // 9
    void correlatePatterns();                                      // 10
    void autoRecordAndDecode();                                    // 11
    void showDetectorReadout(const dsp::DetectorReadout& readout);
    void waterfallLine();  // 12
    void statusLabels();   // 13

    Controls& m_controls;
    Settings& m_settings;
    StationFlags& m_flags;
    RecordingFile& m_recording;
    FrontEnd& m_frontEnd;
    int m_peak = 0;
    Operator& m_op;
    AutoRecord m_autoRecord;
};

}  // namespace tavolk
