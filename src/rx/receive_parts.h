#pragma once
// The station's later parts with the receive chain filled in: the per-block
// processing reaches `gravar`, `decodifica`, `desligamute` and the Record and
// Decode clicks through this, and the decode monitor reaches the received-file
// handling; every other operation goes on to the parts the station was given.
#include "app/forwarding_parts.h"
#include "rx/receive_chain.h"
#include "rx/received_files.h"

namespace tavolk {

class ReceiveParts final : public ForwardingParts {
public:
    ReceiveParts(LaterParts& others, ReceiveChain& rx, ReceivedFiles& files)
        : ForwardingParts(others), m_rx(rx), m_files(files) {}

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
    void autosalva() override {
        m_files.autosalva();
        m_others.autosalva();
    }
    void mostraetum() override {
        m_files.mostraetum();
        m_others.mostraetum();
    }

private:
    ReceiveChain& m_rx;
    ReceivedFiles& m_files;
};

}  // namespace tavolk
