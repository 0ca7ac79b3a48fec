#pragma once
// What the per-block processing and the automatic recording ask of the
// receive chain: the Record button, the start of a recording, the release at
// its end and the start of the decoder. The station wires them to the
// receive chain; an operation left unwired does nothing.
#include <functional>

namespace tavolk {

struct RecorderHooks {
    std::function<void()> clickRecord;            // the Record button, its down state already set (`SpeedButton1Click`)
    std::function<void()> startRecording;         // `gravar`
    std::function<void()> releaseAfterRecording;  // the end-of-recording release (`desligamute`)
    std::function<void()> startDecoder;           // `decodifica`

    void call(const std::function<void()>& hook) const {
        if (hook) hook();
    }
};

}  // namespace tavolk
