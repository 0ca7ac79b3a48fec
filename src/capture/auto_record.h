#pragma once
// The AUTO modes at work, block by block: a recording starts when the detector sees a leader, ends
// when it confirms the trailer and goes to the decoder (or waits for it), and stops when the sender's
// abort signal arrives, or when the sender has been silent too long. Owns only the count of silent
// blocks: it acts on the station's flags, buttons and labels, the recording, the serial lines of
// the port setup and the detector's state.
#include <array>

#include "capture/recorder_hooks.h"
#include "capture/recording_file.h"
#include "dsp/detection.h"
#include "keying/keyer.h"
#include "model/colour.h"
#include "model/controls.h"
#include "model/settings.h"
#include "model/station_state.h"

namespace tavolk {

// One item of the "AUTO ..." menu and what it means to the station.
struct AutoModeInfo {
    AutoMode mode;
    Menu item;
    const char* statusText;  // Label19, the AUTO status on the "Scope / Status" tab
    ColourValue background;
    bool autoStart;   // a leader starts a recording
    bool autoDecode;  // a trailer starts the decoder
};
inline constexpr std::array<AutoModeInfo, 3> kAutoModes{{
    {AutoMode::AutoRx, Menu::AutoRx, "Auto RX is ON", Colour::MoneyGreen, true, true},
    {AutoMode::RecordOnly, Menu::RecordOnly, "Auto-Decode is OFF !", Colour::Yellow, true, false},
    {AutoMode::DecodeOnly, Menu::DecodeOnly, "Auto-Record is OFF !", Colour::Yellow, false, true},
}};
const AutoModeInfo& autoModeInfo(AutoMode mode);

inline constexpr const char* kWaitCaption = "Wait...";
inline constexpr const char* kWaitingForDecoderText = "Waiting until decod ends...  ";
inline constexpr const char* kTxAbortedText = " TX aborted !";
// A sender that vanishes sends neither trailer nor abort signal. Nothing above the squelch for
// 30 s ends the recording as its trailer would: a fade or a pause between the modem's frames
// lasts seconds, and a transmission holds no silence between its leader and its trailer.
inline constexpr int kSilentSecondsToEnd = 30;
inline constexpr int kSilentBlocksToEnd = 323;  // 30 s of 1024-sample blocks at 11025 Hz
inline constexpr const char* kSignalLostText = "No signal for 30 s: recording ended  ";

class AutoRecord {
public:
    AutoRecord(Controls& controls, Settings& settings, StationFlags& flags, RecordingFile& recording,
               const RecorderHooks& recorder, Keyer& keyer, dsp::DetectionState& detection);

    // Before the new spectrum: the abort signal of the previous block stops a recording that the
    // Record button holds.
    void abortStop();
    // After the correlation: automatic start, end by silence or the trailer, pending decode, in
    // that order. `aboveSquelch`: this block's level reached the squelch.
    void afterCorrelation(bool aboveSquelch);

    void startOnLeader();
    void endOnSilence(bool aboveSquelch);
    void endOnTrailer();
    void pendingDecode();

private:
    void raiseRecordButton();

    Controls& m_controls;
    Settings& m_settings;
    StationFlags& m_flags;
    RecordingFile& m_recording;
    const RecorderHooks& m_recorder;
    Keyer& m_keyer;
    dsp::DetectionState& m_detection;
    int m_silentBlocks = 0;  // of the recording under way, in a row
};

}  // namespace tavolk
