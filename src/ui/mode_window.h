#pragma once
// "  TAVOLK    TX RDFT modes   Click to select" (TForm15): the four RDFT
// modes as rows, drawn from the chain's mode window model; the transmit chain
// decides the colours and the choice.
#include <QLabel>
#include <array>

#include "tx/transmit_chain.h"
#include "ui/model_window.h"

namespace tavolk {

class ModeWindow : public ModelWindow {
    Q_OBJECT
public:
    ModeWindow(TransmitChain& tx, QWidget* parent);

protected:
    void draw() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TransmitChain& m_tx;
    std::array<QWidget*, 5> m_rows{};  // the rows' panels, coloured
    QWidget* m_header = nullptr;
};

}  // namespace tavolk
