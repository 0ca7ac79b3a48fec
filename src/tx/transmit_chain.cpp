#include "tx/transmit_chain.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

#include "model/tx_modes.h"
#include "setup/program_launchers.h"
#include "tools/file_ops.h"

namespace tavolk {

namespace fs = std::filesystem;

std::uint32_t outputVolume(int percent) {
    const std::uint32_t v = std::uint32_t(percent) * 65535u / 100u;
    return v + v * 65536u;
}

std::int64_t estimatedSeconds(std::int64_t size, const std::string& redundancy) {
    const std::int64_t k = txModeOfCode(redundancy).value_or(txModeOfNumber(kDefaultTxModeNumber)).airTimeFactor;
    return size * k / 1000 + 4;
}

std::string codedNameOf(const std::string& fileName, const std::string& callSign, bool prefix) {
    std::string coded = fileName;
    for (char& c : coded)
        if (c == ' ' || c == '&') c = '_';
    return prefix ? callSign + "-" + coded : coded;
}

std::string precodedName(const std::string& codedName) {
    std::string name = codedName;
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos) name[dot] = '-';
    return name + ".pcw";
}

std::string precodedDisplayName(const std::string& fileName) {
    std::string name = fileName.size() >= 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    // The extension's dot came back as the "-" among the characters L-3 .. L-1
    // (counting from 1): "pic-jp2" is "pic.jp2", "x-html" stays as it is.
    const long l = long(name.size());
    for (long j = std::max(1L, l - 3); j <= l - 1; ++j)
        if (name[std::size_t(j - 1)] == '-') name[std::size_t(j - 1)] = '.';
    return name;
}

std::string coderStatus(const fs::path& log) {
    const std::vector<std::string> lines = readTextLines(log);
    if (lines.size() < 2) return {};
    return lines[lines.size() - 2].substr(0, 7);
}

int roundHalfEven(double seconds) { return int(std::nearbyint(seconds)); }

std::string countdownText(int secondsLeft) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%5d", secondsLeft);
    return std::string(" TX ON ... ") + buf + " sec. to end...";
}

TransmitChain::TransmitChain(TransmitChainParts parts, fs::path installFolder)
    : m_p(parts), m_install(std::move(installFolder)), m_runner(m_p.launcher, m_p.settings.ShowDosWindows, m_install) {
    // A name is prefixed with the call sign from the first coding on.
    m_p.flags.callPrefixAllowed = true;
    m_s.trackBar.position = m_p.settings.TxLevel;
}

bool TransmitChain::mayKey(Button button) {
    if (m_p.keyer.prepareToKey()) return true;
    m_p.controls.button(button).down = false;
    m_p.controls.label(Label::TxStatus).visible = true;
    m_p.controls.label(Label::TxStatus).text = m_p.keyer.rigRefused() ? " No TX: the rig refused PTT through CAT."
                                                                      : " No TX: the rig does not answer through CAT.";
    return false;
}

void TransmitChain::pttOn(int seconds) {
    m_s.playFailure.clear();
    m_s.catTrouble.clear();
    m_p.keyer.pttOn(seconds);
    m_s.keyed = true;
}

void TransmitChain::pttOff() {
    m_p.keyer.pttOff();
    m_s.keyed = false;
}

void TransmitChain::stopCapture() { m_p.capture.pause(); }
void TransmitChain::restartCapture() { m_p.capture.resume(); }

void TransmitChain::setVolumePercent(int percent) {
    m_p.sound.setVolume(m_p.settings.SoundDevice, outputVolume(percent));
}

void TransmitChain::restoreVolume() { m_p.sound.setVolume(m_p.settings.SoundDevice, m_p.flags.normalOutputVolume); }

void TransmitChain::enableRecordUnlessDecoding() {
    if (!(m_p.flags.decoding && !m_p.settings.RxOnWhileDecoding)) m_p.controls.button(Button::Record).enabled = true;
}

void TransmitChain::enableTransmitIfReady() {
    if (m_p.flags.codedFileReady && !m_p.flags.captureStopped) m_p.controls.button(Button::Transmit).enabled = true;
}

void TransmitChain::setQuickLoads(bool enabled) {
    for (Menu m : {Menu::QuickLoadImage, Menu::QuickLoadAny, Menu::QuickLoadWfMessage, Menu::QuickLoadWfPicture})
        m_p.controls.menu(m).enabled = enabled;
}

void TransmitChain::setTxMenus(bool enabled) {
    for (Menu m : {Menu::Tools, Menu::File, Menu::Thumbnails, Menu::Jp2}) m_p.controls.menu(m).enabled = enabled;
}

void TransmitChain::goHome() {
    std::error_code ec;
    fs::current_path(m_install, ec);
}

void TransmitChain::selectTab(Tab t) {
    if (neighbours.selectTab)
        neighbours.selectTab(t);
    else
        m_p.controls.tab = t;
}

bool TransmitChain::playSync(const std::string& file) {
    return m_p.sound.play(m_p.settings.SoundDevice, m_install / file, true);
}

bool TransmitChain::playAsync(const fs::path& file) {
    const bool started = m_p.sound.play(m_p.settings.SoundDevice, file, false);
    // Never hold the transmitter keyed over silence: a play that cannot start
    // unkeys at once and says why; the countdown still runs to its end as usual.
    if (!started && m_s.keyed) unkeyForFailedSound();
    return started;
}

void TransmitChain::abortHold(std::uint64_t start) {
    // The abort signal sounds for 900 ms with the transmitter still keyed. The
    // wall clock bounds the wait as well, should the station's clock stand still.
    const auto began = std::chrono::steady_clock::now();
    while (m_p.clock.ticks() <= start + 900 &&
           std::chrono::steady_clock::now() - began < std::chrono::milliseconds(900))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void TransmitChain::showLevelPanel(bool show) {
    m_p.controls.panel(Panel::TxLevel).visible = show;
    m_p.controls.panel(Panel::SuspendAndMode).visible = !show;
    m_p.controls.panel(Panel::MmkAndBbr).visible = !show;
}

bool TransmitChain::isPictureType(const std::string& t) const {
    for (const char* p : {"JPG", "GIF", "JP2", "PCX", "JPC", "PNG", "BMP"})
        if (t == p) return true;
    return false;
}

void TransmitChain::loadTxPicture(const fs::path& file) {
    m_s.picture.clear();
    m_s.picture.file = file.string();
    m_s.picture.stretch = true;
    if (neighbours.pictureSize) {
        if (auto size = neighbours.pictureSize(file)) {
            // Small pictures are shown at their own size unless the operator
            // asked for them stretched.
            if (size->first < 384 && size->second < 288 && !m_p.settings.StretchTxPicture) m_s.picture.stretch = false;
        }
    }
}

void TransmitChain::shutdown() {
    m_s.timer1 = m_s.timer3 = m_s.timer5 = false;
    m_s.afterId = TxState::AfterId::Nothing;
    // Unkey whatever state the transmission was in, before any sound call; a
    // closed port moves nothing.
    m_p.keyer.pttOff();
    m_s.keyed = false;
    m_p.sound.stopPlaying();
}

}  // namespace tavolk
