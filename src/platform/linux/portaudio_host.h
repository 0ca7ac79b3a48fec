#pragma once
// PortAudio as the station uses it: the library started without the sound
// libraries' probing on the terminal, and the sound cards behind the device
// numbers 0 and 1 of "Sound card device".
#include <vector>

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

}  // namespace tavolk::portaudio
