#pragma once
// The station's later parts with the receive chain filled in: the per-block
// processing reaches `gravar`, `decodifica`, `desligamute` and the Record and
// Decode clicks through this; every other operation goes on to the parts the
// station was given. The given parts also hear of each receive operation once
// the chain has run it, so whoever watches them sees every operation asked
// for. A new operation of LaterParts needs its line here.
#include "app/later_parts.h"
#include "rx/receive_chain.h"
#include "rx/received_files.h"

namespace tavolk {

class ReceiveParts final : public LaterParts {
public:
    ReceiveParts(LaterParts& others, ReceiveChain& rx, ReceivedFiles& files)
        : m_others(others), m_rx(rx), m_files(files) {}

    // receive chain
    void SpeedButton1Click() override {
        m_rx.SpeedButton1Click();
        m_others.SpeedButton1Click();
    }
    void SpeedButton8Click() override {
        m_rx.SpeedButton8Click();
        m_others.SpeedButton8Click();
    }
    void desligamute() override {
        m_rx.desligamute();
        m_others.desligamute();
    }
    void gravar() override {
        m_rx.gravar();
        m_others.gravar();
    }
    void decodifica() override {
        m_rx.decodifica();
        m_others.decodifica();
    }

    // everything else
    void initImagePlugins() override { m_others.initImagePlugins(); }
    double measureCpuSpeed() override { return m_others.measureCpuSpeed(); }
    void autosalva() override {
        m_files.autosalva();
        m_others.autosalva();
    }
    void mostraetum() override {
        m_files.mostraetum();
        m_others.mostraetum();
    }
    void Butt_OpenFileClick() override { m_others.Butt_OpenFileClick(); }
    void servebbr() override { m_others.servebbr(); }
    bool repairbbr() override { return m_others.repairbbr(); }
    void showSplitPiece(const std::string& piece) override { m_others.showSplitPiece(piece); }
    void refreshSplitFileList() override { m_others.refreshSplitFileList(); }
    void acertaf18() override { m_others.acertaf18(); }
    void closeSplitWindow() override { m_others.closeSplitWindow(); }
    void converterWebcamEnabled(bool enabled) override { m_others.converterWebcamEnabled(enabled); }
    void MapMaker1Click() override { m_others.MapMaker1Click(); }
    void codrpt1Click() override { m_others.codrpt1Click(); }
    void SpeedButton4Click() override { m_others.SpeedButton4Click(); }
    void SpeedButton5Click() override { m_others.SpeedButton5Click(); }
    void SpeedButton3Click() override { m_others.SpeedButton3Click(); }
    void CallbutClick() override { m_others.CallbutClick(); }
    void SpeedButton11Click() override { m_others.SpeedButton11Click(); }
    void SpeedButton6Click() override { m_others.SpeedButton6Click(); }

private:
    LaterParts& m_others;
    ReceiveChain& m_rx;
    ReceivedFiles& m_files;
};

}  // namespace tavolk
