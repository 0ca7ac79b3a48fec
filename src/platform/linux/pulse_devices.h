#pragma once
// The sinks and sources of a running PulseAudio server (or PipeWire's
// PulseAudio service), by the names the server gives them. PortAudio sees
// only ALSA's "pulse" plug-in in front of the server's default devices; the
// station opens a chosen one through that plug-in by its name.
#include <string>
#include <vector>

namespace tavolk::pulse {

struct Device {
    std::string name;         // the server's name, e.g. "alsa_output.usb-...analog-stereo"
    std::string description;  // what the desktop's mixer shows, e.g. "USB Audio CODEC Analog Stereo"
};

// The server's sources (capture) or sinks (playback). Empty when no server
// answers within `timeoutMs`; a server is never started for the asking.
std::vector<Device> devices(bool capture, int timeoutMs = 1000);

}  // namespace tavolk::pulse
