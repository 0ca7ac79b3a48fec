// The transmit chain's second half: the Transmit button with PTT and the
// waterfall ID, the countdown and end of every transmission, the level, the
// tones, the call and audio files.
#include <system_error>

#include "setup/program_launchers.h"
#include "tools/file_ops.h"
#include "tools/rdft_files.h"
#include "tx/transmit_chain.h"

namespace tavolk {

namespace fs = std::filesystem;

namespace {
// kIdFile and kAbortFile are played from the install folder; kStopFile is passed to playSync as a
// bare name.
constexpr const char* kIdFile = "tavkqvid.wav";
constexpr const char* kStopFile = "zerodccp.wav";
constexpr const char* kAbortFile = "aborttx.wav";
// The call is the waterfall ID alone: a few seconds.
constexpr int kCallSeconds = 30;
}  // namespace

// Called after the button's down state has changed, and read from it. There are three paths: an
// audio file, an RDFT start with the optional waterfall ID, and an RDFT stop with the optional
// abort signal.
void TransmitChain::clickTransmit() {
    Controls& c = m_p.controls;
    ButtonState& transmit = c.button(Button::Transmit);
    // Down means start and up means stop, for both audio files and RDFT files.
    const bool down = transmit.down;
    // Never keyed blind: a rig that does not answer refuses the transmission.
    if (down && !mayKey(Button::Transmit)) return;

    if (m_p.flags.audioFileTx) {
        if (down) {
            c.label(Label::TxStatus).visible = true;
            showLevelPanel(true);
            c.label(Label::TxStatus).background = Colour::Aqua;
            c.label(Label::TxLevel).background = Colour::Aqua;
            transmit.caption = "Stop TX";
            m_s.trackBar.position = m_p.settings.AudioTxLevel;
            m_s.trackBar.enabled = true;
            setVolumePercent(m_p.settings.AudioTxLevel);
            for (Button b : {Button::Call, Button::Record, Button::Tuning, Button::Suspend})
                c.button(b).enabled = false;
            m_s.timer1 = true;
            // Rounded to the nearest second: 33075 bytes gives 1.5 + 0.5 = 2.
            const int audioSeconds = int(double(sizeOfFile(m_s.audioTxPath)) / 22050.0 + 0.5);
            // The transmitter is keyed before the audio starts, so the audio's first part goes out
            // keyed.
            pttOn(audioSeconds);
            playAsync(m_s.audioTxPath);
            // The end time is in clock ticks, seconds × 1000; transmissionTick ends the run once
            // the clock reaches it, not when the bar is full.
            m_s.txEndTick = m_p.clock.ticks() + std::uint64_t(audioSeconds) * 1000u;
            c.progress(ProgressBar::Transmit).maximum = audioSeconds;
            c.progress(ProgressBar::Transmit).position = 0;
            c.label(Label::TxStatus).text = " Transmitting audio file ...";
            return;
        }
        showLevelPanel(false);
        m_s.timer1 = false;
        transmit.caption = "Transmit";
        pttOff();  // first: a sound device that hangs never holds the transmitter
        playSync(kStopFile);
        c.progress(ProgressBar::Transmit).position = 0;
        // Transmit stays enabled after an audio file only when a coded file is also loaded.
        if (!m_p.flags.codedFileReady) transmit.enabled = false;
        c.label(Label::TxStatus).text.clear();
        c.label(Label::TxStatus).background = Colour::SkyBlue;
        c.label(Label::TxLevel).background = Colour::SkyBlue;
        enableRecordUnlessDecoding();
        for (Button b : {Button::Tuning, Button::Suspend, Button::Call, Button::Tone1750}) c.button(b).enabled = true;
        m_s.trackBar.enabled = false;
        m_s.trackBar.position = m_p.settings.TxLevel;
        restoreVolume();
        restartCapture();
        return;
    }

    // RDFT transmission. A file coded before the mode changed is coded again
    // first: it never goes out at the redundancy of before.
    if (down && m_s.recodeForMode) {
        // The button is set up before recoding. When the recode leaves timer3 running the click
        // ends here. Otherwise the local `down` is still true and the start path below runs.
        transmit.down = false;
        recodeForNewMode();
        if (m_s.timer3) return;
    }
    c.label(Label::TxStatus).visible = true;
    // txType, the upper-case extension, later decides whether a last-tx copy is kept and whether
    // the BBR note is drawn.
    m_s.txType = upperExtension(m_s.txFile);
    if (neighbours.resetTuning) neighbours.resetTuning();
    c.label(Label::TuningError).text = "---";
    c.label(Label::FreqShift).text = "---";

    if (!down) {
        enableSuspendingLaunchers(m_p.controls, m_p.settings, true);
        m_s.split.sendAll = false;
        showLevelPanel(false);
        m_s.timer1 = false;
        // Clearing afterId stops waterfallIdTick from starting the coded file or the call
        // countdown after a stop during the ID.
        m_s.afterId = TxState::AfterId::Nothing;  // nothing follows a stopped ID
        goHome();
        transmit.caption = "Transmit";
        // The abort signal needs both a file loaded with the abort tone (the precoded-picture and
        // pcw quick loads) and a keyed transmitter.
        if (m_p.flags.abortTone && m_s.keyed) {
            // The abort signal goes out keyed, in place of the file. A sound
            // device that does not answer at once sends no abort signal, and
            // holds the transmitter no longer than its bounded wait.
            m_p.sound.stopPlaying();
            const std::uint64_t start = m_p.clock.ticks();
            // No abort is tried on a device already marked failed; abortHold counts from the tick
            // taken before the play began.
            if (!m_p.sound.playFailed() && m_p.sound.play(m_p.settings.SoundDevice, m_install / kAbortFile, false))
                abortHold(start);
        }
        pttOff();             // before the stop sound: a sound device that hangs never holds the transmitter
        playSync(kStopFile);  // ends the file being sent
        restartCapture();
        enableRecordUnlessDecoding();
        for (Button b : {Button::Tuning, Button::Suspend, Button::Call, Button::Tone1750}) c.button(b).enabled = true;
        setQuickLoads(true);
        c.progress(ProgressBar::Transmit).position = 0;
        c.label(Label::TxStatus).text = " TX Aborted !";
        m_s.trackBar.enabled = false;
        restoreVolume();
        // A mode change seen during the transmission recodes the file only now that it has
        // stopped.
        if (m_s.recodeForMode) recodeForNewMode();
        return;
    }

    enableSuspendingLaunchers(m_p.controls, m_p.settings, false);
    showLevelPanel(true);
    // In a loopback test, capture keeps running so the station hears its own transmission.
    if (!m_p.settings.LoopbackTest) stopCapture();
    transmit.caption = "Stop TX";
    const std::string& t = m_s.txType;
    // Reports, waterfall pictures, and precoded wavs and messages get no last-tx copy; every other
    // type is recorded in the TX history.
    if (t != "RPT" && t != "WFP" && t != "WFC" && t != "PCW" && t != "PMW") keepInLastTx();
    for (Button b : {Button::Call, Button::Record, Button::Tuning, Button::Suspend, Button::Tone1750})
        c.button(b).enabled = false;
    // Keyed for the file's length even when the ID is sent first.
    pttOn(m_s.txSeconds);
    setVolumePercent(m_p.settings.TxLevel);
    m_s.trackBar.position = m_p.settings.TxLevel;
    m_s.trackBar.enabled = true;
    goHome();
    if (m_p.settings.UseWaterfallId) {
        c.label(Label::TxStatus).text = " TX waterfall ID : " + m_p.settings.CallSign;
        c.busyCursor = true;
        transmit.enabled = false;
        transmit.caption = "Wait...";
        // The window stays alive while the ID sounds; the file follows it.
        if (startWaterfallId(TxState::AfterId::CodedFile)) return;
        // No ID to send (none made yet, or unreadable): the file goes without
        // it, still keyed, rather than unkeyed after a failed ID.
        transmit.caption = "Stop TX";
        c.busyCursor = false;
        transmit.enabled = true;
    }
    startCodedFile();
}

// afterId is set only when the ID started; waterfallIdTick then waits for it to end before doing
// the follow-up.
bool TransmitChain::startWaterfallId(TxState::AfterId then) {
    if (!m_p.sound.play(m_p.settings.SoundDevice, m_install / kIdFile, false)) return false;
    m_s.afterId = then;
    return true;
}

void TransmitChain::unkeyIfSoundFailed() {
    // The sound may have died under us, or left its device: never stay keyed
    // over silence, nor while another device sounds; the status line says why.
    if (m_s.keyed && m_p.sound.playFailed()) unkeyForFailedSound();
}

// The failure text is kept in playFailure, so each transmissionTick shows it in place of the
// countdown. When the sound gives no reason, a generic text is used.
void TransmitChain::unkeyForFailedSound() {
    pttOff();
    const std::string why = m_p.sound.playFailure();
    m_s.playFailure = " TX stopped: " + (why.empty() ? std::string("the sound failed") : why);
    m_p.controls.label(Label::TxStatus).text = m_s.playFailure;
}

// Polled: it does nothing while no follow-up is pending or the ID is still sounding. afterId is
// cleared before acting, so each follow-up runs once.
void TransmitChain::waterfallIdTick() {
    unkeyIfSoundFailed();
    if (m_s.afterId == TxState::AfterId::Nothing || m_p.sound.playing()) return;
    const TxState::AfterId then = m_s.afterId;
    m_s.afterId = TxState::AfterId::Nothing;
    Controls& c = m_p.controls;
    c.busyCursor = false;
    if (then == TxState::AfterId::EndOfCall) {
        // As before: the first tick of the countdown, a second on, ends the call.
        if (m_p.sound.playFailed() && m_s.keyed) pttOff();
        m_s.timer1 = true;
        // 100 ticks ahead, so the next transmissionTick passes the end time. The bar starts at 1
        // so that tick skips the first-tick tab switch.
        m_s.txEndTick = m_p.clock.ticks() + 100;
        c.progress(ProgressBar::Transmit).position = 1;
        return;
    }
    ButtonState& transmit = c.button(Button::Transmit);
    transmit.caption = "Stop TX";
    transmit.enabled = true;
    startCodedFile();
}

// The end time and the bar both come from txSeconds, which each load sets; the quick loads stay
// off until endTransmission.
void TransmitChain::startCodedFile() {
    Controls& c = m_p.controls;
    m_s.timer1 = true;
    setQuickLoads(false);
    playAsync(m_install / rdft::kCodedWav);
    m_s.txEndTick = m_p.clock.ticks() + std::uint64_t(m_s.txSeconds) * 1000u;
    c.progress(ProgressBar::Transmit).maximum = m_s.txSeconds;
    c.progress(ProgressBar::Transmit).position = 0;
    c.label(Label::TxStatus).text = " Transmitting the file ...";
}

// Runs only while timer1 is set. A bar at 0 marks the first tick of a run, which switches to the
// scope tab and, after a bad block report, draws the sent note.
void TransmitChain::transmissionTick() {
    if (!m_s.timer1) return;
    Controls& c = m_p.controls;
    ProgressState& bar = c.progress(ProgressBar::Transmit);
    if (bar.position == 0) {
        selectTab(Tab::ScopeStatus);
        if (m_p.settings.SendBbr && m_s.txType == "RPT" && !m_s.picture.empty())
            m_s.picture.texts.push_back({130, 50, " -------- OK ----- BBR sent -------- ", true});
    }
    ++bar.position;
    // Remaining seconds: with txSeconds = 20, the first tick shows 19.
    c.label(Label::TxStatus).text = countdownText(m_s.txSeconds - bar.position);
    if (neighbours.transmissionTicked) neighbours.transmissionTicked();
    unkeyIfSoundFailed();
    // A rig keyed through CAT that stops answering is told at once: PTT off
    // may not reach it either.
    if (m_s.keyed && m_s.catTrouble.empty())
        if (const std::string why = m_p.keyer.catTrouble(); !why.empty())
            m_s.catTrouble = " CAT link lost while keyed: " + why;
    // A sound failure outranks a lost CAT link, and either replaces the countdown.
    if (!m_s.playFailure.empty())
        c.label(Label::TxStatus).text = m_s.playFailure;
    else if (!m_s.catTrouble.empty())
        c.label(Label::TxStatus).text = m_s.catTrouble;
    // The run ends by clock time, so a late tick cannot stretch the transmission beyond its end
    // time.
    if (m_p.clock.ticks() >= m_s.txEndTick) endTransmission();
    c.busyCursor = false;
}

void TransmitChain::endTransmission() {
    Controls& c = m_p.controls;
    pttOff();
    if (!m_p.flags.audioFileTx) selectTab(Tab::Tx);
    showLevelPanel(false);
    // A tone overwrote txSeconds with its own length; the file's length is put back.
    if (c.button(Button::Tuning).down || c.button(Button::Tone1750).down) m_s.txSeconds = m_s.savedTxSeconds;
    c.label(Label::TxFile).enabled = true;
    c.label(Label::TxInfo).enabled = true;
    for (Button b : {Button::Transmit, Button::Tone1750, Button::Tuning}) c.button(b).down = false;
    setTxMenus(true);
    m_s.timer1 = false;
    restartCapture();
    enableRecordUnlessDecoding();
    for (Button b : {Button::Tuning, Button::Call, Button::Suspend, Button::Tone1750}) c.button(b).enabled = true;
    c.button(Button::Transmit).caption = "Transmit";
    c.button(Button::Tuning).caption = "Tuning";
    if (m_p.flags.audioFileTx) {
        // For an audio file Transmit is disabled first; enableTransmitIfReady may then enable it
        // again.
        c.button(Button::Transmit).enabled = false;
        restoreVolume();
        c.label(Label::TxStatus).background = Colour::SkyBlue;
        c.label(Label::TxLevel).background = Colour::SkyBlue;
    }
    enableTransmitIfReady();
    c.progress(ProgressBar::Transmit).position = 0;
    c.button(Button::Call).enabled = true;
    setQuickLoads(true);
    c.label(Label::TxStatus).text.clear();
    m_s.trackBar.enabled = false;
    restoreVolume();
    m_s.trackBar.position = m_p.settings.TxLevel;
    enableSuspendingLaunchers(m_p.controls, m_p.settings, true);
    // When a split file is being sent, the end of each piece asks for the next one.
    if (m_s.split.sending && neighbours.splitNextPiece) neighbours.splitNextPiece();
    if (m_s.recodeForMode) recodeForNewMode();
}

// Fires a pending delayed transmission by pressing Transmit itself. While a transmission is
// running it waits, keeping timer5 set.
void TransmitChain::delayedTransmitTick() {
    if (!m_s.timer5) return;
    ButtonState& transmit = m_p.controls.button(Button::Transmit);
    if (transmit.down) return;
    m_s.timer5 = false;
    transmit.down = true;
    clickTransmit();
}

// Moves are ignored while the slider is disabled. An audio file's level is kept apart from the
// coded-file level, except while the tuning tones sound.
void TransmitChain::levelChanged(int position) {
    if (!m_s.trackBar.enabled) return;
    m_s.trackBar.position = position;
    if (m_p.flags.audioFileTx && !m_p.controls.button(Button::Tuning).down)
        m_p.settings.AudioTxLevel = position;
    else
        m_p.settings.TxLevel = position;
    setVolumePercent(position);
}

// Shows the slider at the coded-file level with an OK button, so the level can be set while not
// transmitting.
void TransmitChain::showLevelPreset() {
    showLevelPanel(true);
    m_p.controls.button(Button::LevelOk).visible = true;
    m_s.trackBar.position = m_p.settings.TxLevel;
    m_s.trackBar.enabled = true;
}

void TransmitChain::levelPresetOk() {
    m_p.controls.button(Button::LevelOk).visible = false;
    showLevelPanel(false);
    m_s.trackBar.enabled = false;
}

// Tones

void TransmitChain::clickTuning() {
    // Tuning tones last 12 seconds with the bar from 0; the 1750 Hz tone lasts 6 seconds with the
    // bar from 1.
    toggleTone(Button::Tuning, Button::Tone1750, "2tone-12.wav", 12, 0, " Transmitting tuning tones ...");
}

void TransmitChain::click1750() {
    toggleTone(Button::Tone1750, Button::Tuning, "t1750d6.wav", 6, 1, " Transmitting 1750 Hz tone ...");
}

// The two tone buttons exclude each other: `other` is disabled while `self` sounds and enabled
// again on release.
void TransmitChain::toggleTone(Button self, Button other, const char* file, int length, int progressStart,
                               const char* status) {
    Controls& c = m_p.controls;
    if (c.button(self).down && !mayKey(self)) return;
    showLevelPanel(true);
    if (neighbours.resetTuning) neighbours.resetTuning();
    c.label(Label::TuningError).text = "---";
    c.label(Label::FreqShift).text = "---";
    m_s.split.sending = false;

    if (c.button(self).down) {
        // The status line is saved here and restored when the tone is released early.
        m_s.savedTxStatus = c.label(Label::TxStatus).text;
        c.label(Label::TxFile).enabled = false;
        c.label(Label::TxInfo).enabled = false;
        for (Button b : {Button::Record, Button::Call, Button::Transmit, Button::Suspend, other})
            c.button(b).enabled = false;
        setTxMenus(false);
        if (m_p.settings.LoopbackTest)
            restartCapture();
        else
            stopCapture();
        pttOn(length);
        setVolumePercent(m_p.settings.TxLevel);
        m_s.trackBar.enabled = true;
        goHome();
        c.progress(ProgressBar::Transmit).maximum = length;
        c.progress(ProgressBar::Transmit).position = progressStart;
        m_s.timer1 = true;
        playAsync(m_install / file);
        m_s.txEndTick = m_p.clock.ticks() + std::uint64_t(length) * 1000u;
        // The file's length is saved and txSeconds set to the tone's length, so the countdown fits
        // the tone. Release or endTransmission restores it.
        m_s.savedTxSeconds = m_s.txSeconds;
        m_s.txSeconds = length;
        c.label(Label::TxStatus).visible = true;
        c.label(Label::TxStatus).text = status;
        return;
    }

    // Released before its end.
    showLevelPanel(false);
    m_s.timer1 = false;
    m_s.txSeconds = m_s.savedTxSeconds;
    setTxMenus(true);
    c.label(Label::TxFile).enabled = true;
    c.label(Label::TxInfo).enabled = true;
    pttOff();  // first: a sound device that hangs never holds the transmitter
    playSync(kStopFile);
    restartCapture();
    enableRecordUnlessDecoding();
    for (Button b : {Button::Call, Button::Suspend, other}) c.button(b).enabled = true;
    enableTransmitIfReady();
    if (self == Button::Tuning) c.button(Button::Tuning).caption = "Tuning";
    c.progress(ProgressBar::Transmit).position = 0;
    c.label(Label::TxStatus).text = m_s.savedTxStatus;
    m_s.trackBar.enabled = false;
    restoreVolume();
}

void TransmitChain::clickCall() {
    Controls& c = m_p.controls;
    std::string& call = m_p.settings.CallSign;
    // An empty call sign is stored as "NOCALL", and "NOCALL" opens the ID creation instead of
    // transmitting.
    if (call.empty()) call = "NOCALL";
    if (call == "NOCALL") {
        if (neighbours.createId) neighbours.createId();
        return;
    }
    if (!mayKey(Button::Call)) return;
    m_s.savedTxStatus = c.label(Label::TxStatus).text;
    // Only a zero txSeconds is changed, to 1; any other length is kept.
    if (m_s.txSeconds == 0) m_s.txSeconds = 1;
    c.label(Label::TxFile).enabled = false;
    c.label(Label::TxInfo).enabled = false;
    for (Button b : {Button::Record, Button::Tuning, Button::Transmit, Button::Call, Button::Suspend, Button::Tone1750})
        c.button(b).enabled = false;
    setVolumePercent(m_p.settings.TxLevel);
    // Keyed for kCallSeconds, while the ID's own end and the short countdown after it decide when
    // PTT drops.
    pttOn(kCallSeconds);
    if (m_p.settings.LoopbackTest)
        restartCapture();
    else
        stopCapture();
    goHome();
    c.label(Label::TxStatus).visible = true;
    m_s.split.sending = false;
    c.label(Label::TxStatus).text = " TX waterfall ID : " + call;
    c.busyCursor = true;
    // The window stays alive while the ID sounds; the countdown starts after it.
    if (startWaterfallId(TxState::AfterId::EndOfCall)) return;
    // No ID could start: PTT is dropped at once and the countdown below ends the call on the next
    // tick.
    if (m_s.keyed) pttOff();
    c.busyCursor = false;
    m_s.timer1 = true;
    m_s.txEndTick = m_p.clock.ticks() + 100;
    c.progress(ProgressBar::Transmit).position = 1;
}

void TransmitChain::callButtonHover() {
    const std::string& call = m_p.settings.CallSign;
    // A call sign of "NOCALL" or a single space asks for a call; any other shows the F9 hint.
    m_p.controls.button(Button::Call).hint =
        call == "NOCALL" || call == " " ? "Enter your Call." : "Transmits waterfall ID. ( F9 ) ";
}

// The chosen wav is copied into the coded wav and its size sets the length, but audioTxPath keeps
// the chosen file, and that is what clickTransmit plays.
void TransmitChain::loadTxAudio() {
    Controls& c = m_p.controls;
    FileDialog d{" TAVOLK  Select audio file to transmit", "Audio file (*.wav)|*.WAV", m_s.audioFolder, ""};
    const auto chosen = m_p.op.openFile(d);
    if (!chosen) return;
    m_s.picture.clear();
    m_s.picture.texts.push_back({10, 220, "Audio file. No preview !"});
    m_s.audioFolder = fs::path(*chosen).parent_path().string();
    m_s.audioTxPath = *chosen;
    m_p.flags.audioFileTx = true;
    c.label(Label::TxStatus).text.clear();
    std::int64_t size = 0;
    copyIntoCodedWav(*chosen, size);
    // size = 21050 gives (21050 + 1000) / 22050 = 1.0, so 1 second.
    m_s.txSeconds = roundHalfEven(double(size + 1000) / 22050.0);
    c.progress(ProgressBar::Transmit).position = 0;
    c.label(Label::TxInfo).text = " Time for TX = " + std::to_string(size / 22050) +
                                  " sec.       File size = " + std::to_string(size / 1024) + " Kb";
    c.label(Label::TxFile).text = " Audio file for TX : " + fs::path(*chosen).filename().string();
    c.button(Button::Transmit).enabled = true;
    m_p.flags.codedFileReady = true;
    c.menu(Menu::DecodeSelfTest).enabled = true;
}

// The coded wav is deleted before the copy, and a size the file cannot give is reported as 0. It
// returns whether the copy succeeded.
bool TransmitChain::copyIntoCodedWav(const fs::path& from, std::int64_t& size) {
    goHome();
    const fs::path to = m_install / rdft::kCodedWav;
    // Cleared because a kept file already carries its mode, which stops a mode change from
    // recoding it.
    m_s.codedRedundancy.clear();  // a kept file: it carries its own mode
    deleteIfExists(to);
    const bool ok = copyReplacing(from, to);
    std::error_code ec;
    // A copy of a read-only file must stay replaceable.
    fs::permissions(to, fs::perms::owner_write, fs::perm_options::add, ec);
    size = sizeOfFile(to);
    if (size < 0) size = 0;
    return ok;
}

// Loads the last recording as an audio file, then presses Transmit itself, so the audio-file start
// path of clickTransmit runs at once.
void TransmitChain::replayRecordedAudio() {
    Controls& c = m_p.controls;
    m_s.audioTxPath = (m_install / rdft::kRecording).string();
    const std::int64_t size = std::max<std::int64_t>(0, sizeOfFile(m_s.audioTxPath));
    m_p.flags.audioFileTx = true;
    // Rounded half-even: 33075 bytes (1.5 s) gives 2.
    m_s.txSeconds = roundHalfEven(double(size) / 22050.0);
    c.label(Label::TxStatus).visible = true;
    c.label(Label::TxStatus).show(" Replaying recorded audio...", Colour::Aqua);
    c.label(Label::TxLevel).background = Colour::Aqua;
    c.label(Label::TxFile).text = " File: Last recorded audio";
    c.label(Label::TxInfo).text = " Time for TX audio :  " + std::to_string(m_s.txSeconds) + " sec.";
    m_p.flags.codedFileReady = true;
    c.button(Button::Transmit).enabled = true;
    c.button(Button::Transmit).down = true;
    clickTransmit();
}

}  // namespace tavolk
