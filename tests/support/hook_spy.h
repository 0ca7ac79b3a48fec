#pragma once
// Records what the station's subsystems ask of one another, by wrapping the
// hooks the station wired: every operation still runs, in order, and its name
// is noted by the name the station gives it.
#include <functional>
#include <string>
#include <vector>

#include "app/station.h"

namespace tavolk::test {

struct HookSpy {
    // The per-block processing and the automatic recording to the receive chain.
    std::vector<std::string> calls;
    // The decode monitor's hand-over to received files, repair and splitting.
    std::vector<std::string> hooks;
    bool repairFits = true;  // what a block file's repair answers, besides the real one

    void attach(Station& s) {
        RecorderHooks& r = s.blockProcessor().recorder;
        note(r.clickRecord, calls, "SpeedButton1Click");
        note(r.startRecording, calls, "gravar");
        note(r.releaseAfterRecording, calls, "desligamute");
        note(r.startDecoder, calls, "decodifica");
        ReceptionHooks& h = s.rx().handOver;
        note(h.autosave, hooks, "autosalva");
        note(h.showReceivedFile, hooks, "mostraetum");
        note(h.loadReception, hooks, "Butt_OpenFileClick");
        note(h.serveReportRequest, hooks, "servebbr");
        note(h.refreshSplitFileList, hooks, "refreshSplitFileList");
        note(h.updateSplitStatus, hooks, "acertaf18");
        note(h.closeSplitWindow, hooks, "closeSplitWindow");
        h.applyBlockFile = [this, real = h.applyBlockFile] {
            hooks.push_back("repairbbr");
            const bool went = real ? real() : true;
            return repairFits && went;
        };
        h.showSplitPiece = [this, real = h.showSplitPiece](const std::string& piece) {
            hooks.push_back("showSplitPiece " + piece);
            if (real) real(piece);
        };
    }

private:
    void note(std::function<void()>& hook, std::vector<std::string>& into, std::string name) {
        hook = [&into, name = std::move(name), real = hook] {
            into.push_back(name);
            if (real) real();
        };
    }
};

}  // namespace tavolk::test
