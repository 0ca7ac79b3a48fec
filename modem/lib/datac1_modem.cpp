#include "datac1_modem.h"

#include <codec2/comp.h>
#include <codec2/freedv_api.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace tavolk::modem {

namespace {

struct FreedvCloser {
    void operator()(freedv* f) const { freedv_close(f); }
};
using FreedvPtr = std::unique_ptr<freedv, FreedvCloser>;

FreedvPtr openDatac1() {
    FreedvPtr f(freedv_open(FREEDV_MODE_DATAC1));
    if (!f) throw std::runtime_error("codec2 could not open DATAC1");
    if (freedv_get_bits_per_modem_frame(f.get()) / 8 != kFramePayload + 2)
        throw std::runtime_error("unexpected DATAC1 frame size");
    return f;
}

// Input level, in 16-bit units, that the demodulator is fed at.
constexpr double kModemInputRms = 4000.0;

}  // namespace

ModemTiming datac1Timing() {
    auto f = openDatac1();
    return {freedv_get_n_tx_preamble_modem_samples(f.get()), freedv_get_n_tx_modem_samples(f.get()),
            freedv_get_n_tx_postamble_modem_samples(f.get())};
}

std::vector<float> modulateFrames(const std::vector<std::vector<uint8_t>>& payloads) {
    auto f = openDatac1();
    const int maxSamples =
        std::max({freedv_get_n_tx_modem_samples(f.get()), freedv_get_n_tx_preamble_modem_samples(f.get()),
                  freedv_get_n_tx_postamble_modem_samples(f.get())});
    std::vector<short> buf(maxSamples);
    std::vector<float> out;
    auto append = [&](int n) {
        for (int i = 0; i < n; ++i) out.push_back(buf[i] / 32768.0f);
    };
    std::vector<uint8_t> bytes(kFramePayload + 2);
    for (const auto& p : payloads) {
        append(freedv_rawdatapreambletx(f.get(), buf.data()));
        std::copy_n(p.begin(), kFramePayload, bytes.begin());
        const uint16_t crc = freedv_gen_crc16(bytes.data(), kFramePayload);
        bytes[kFramePayload] = static_cast<uint8_t>(crc >> 8);
        bytes[kFramePayload + 1] = static_cast<uint8_t>(crc & 0xff);
        freedv_rawdatatx(f.get(), buf.data(), bytes.data());
        append(freedv_get_n_tx_modem_samples(f.get()));
        append(freedv_rawdatapostambletx(f.get(), buf.data()));
    }
    return out;
}

std::vector<ReceivedFrame> demodulateFrames(const std::vector<float>& samples, double shiftHz) {
    auto f = openDatac1();
    freedv_set_frames_per_burst(f.get(), 1);
    const int maxIn = freedv_get_n_max_modem_samples(f.get());
    std::vector<COMP> in(maxIn);
    std::vector<uint8_t> bytes(kFramePayload + 2);
    std::vector<ReceivedFrame> frames;

    // Keep the modem input near the level codec2's own transmitter produces.
    double power = 0;
    for (float s : samples) power += double(s) * s;
    const double rms = samples.empty() ? 0 : std::sqrt(power / samples.size());
    const double gain = rms > 1e-9 ? kModemInputRms / rms : 1.0;

    const double step = -2.0 * std::numbers::pi * shiftHz / kModemRate;
    double phase = 0;
    size_t pos = 0;
    for (;;) {
        const int nin = freedv_nin(f.get());
        if (pos + nin > samples.size()) break;
        for (int i = 0; i < nin; ++i) {
            const double v = samples[pos + i] * gain;
            in[i].real = static_cast<float>(v * std::cos(phase));
            in[i].imag = static_cast<float>(v * std::sin(phase));
            phase += step;
        }
        phase = std::fmod(phase, 2.0 * std::numbers::pi);
        pos += nin;
        const int n = freedv_rawdatacomprx(f.get(), bytes.data(), in.data());
        if (n == kFramePayload + 2) {
            const uint16_t crc = freedv_gen_crc16(bytes.data(), kFramePayload);
            if (bytes[kFramePayload] == (crc >> 8) && bytes[kFramePayload + 1] == (crc & 0xff))
                frames.push_back(
                    {std::vector<uint8_t>(bytes.begin(), bytes.begin() + kFramePayload), pos / double(kModemRate)});
        }
    }
    return frames;
}

std::vector<float> resample(const std::vector<float>& in, double ratio, bool fast) {
    if (in.empty()) return {};
    std::vector<float> out(static_cast<size_t>(in.size() * ratio) + 64);
    SRC_DATA d{};
    d.data_in = in.data();
    d.input_frames = static_cast<long>(in.size());
    d.data_out = out.data();
    d.output_frames = static_cast<long>(out.size());
    d.src_ratio = ratio;
    const int err = src_simple(&d, fast ? SRC_SINC_FASTEST : SRC_SINC_MEDIUM_QUALITY, 1);
    if (err != 0) throw std::runtime_error(src_strerror(err));
    out.resize(d.output_frames_gen);
    return out;
}

}  // namespace tavolk::modem
