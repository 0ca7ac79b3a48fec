#pragma once
// PortAudio as the station uses it: the library started without the sound
// libraries' probing on the terminal, and the sound cards behind the device
// numbers 0 and 1 of "Sound card device".
#include <pa_linux_alsa.h>
#include <portaudio.h>

#include <string>
#include <vector>

#include "platform/sound_input.h"

namespace tavolk::portaudio {

// Pa_Initialize. ALSA and JACK report every device they probe and cannot
// open on standard error; those lines are kept back and shown only when the
// start fails, with PortAudio's own reason. A JACK server is never started.
bool initialise();

// The PortAudio devices that the station's numbers 0, 1, ... open: the sound
// cards that can capture (or play), in PortAudio's order. ALSA's aliases of
// the default device ("default", "pulse", "dmix", ...) are not cards of their
// own: the default device (-1) reaches them.
std::vector<int> soundCards(bool capture);

// The prefix of the names of PulseAudio's sinks and sources, which the
// station opens through ALSA's "pulse" plug-in.
constexpr const char* kPulsePrefix = "pulse:";

// The devices offered by name for capture (or playback): every PortAudio
// device that can, under PortAudio's name ("USB Audio CODEC: - (hw:1,0)",
// "pulse", "default"); then, when ALSA's "pulse" plug-in is there and a
// PulseAudio or PipeWire server answers, each of the server's sources (or
// sinks) as "pulse:" and its name, captioned with its description.
std::vector<NamedSoundDevice> namedDevices(bool capture);

// How a stream reaches a device by name: the device, its latency and, for a
// PulseAudio device, the ALSA device string that carries its name. Channel
// count and sample format are the caller's. Not copyable: the parameters
// point into it.
struct StreamTarget {
    StreamTarget() = default;
    StreamTarget(const StreamTarget&) = delete;
    StreamTarget& operator=(const StreamTarget&) = delete;
    PaStreamParameters parameters{};
    PaAlsaStreamInfo alsa{};
    std::string alsaDevice;
};

// False when no device of that direction has that name (a PulseAudio name is
// checked by the server only when the stream opens).
bool findNamed(const std::string& name, bool capture, StreamTarget& target);

}  // namespace tavolk::portaudio
