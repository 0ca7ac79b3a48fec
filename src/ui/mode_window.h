#pragma once
// "  TAVOLK    TX RDFT modes   Click to select" (TForm15): the four RDFT
// modes as rows; the transmit chain decides the colours and the choice.
#include <QLabel>
#include <QWidget>
#include <array>

#include "tx/transmit_chain.h"

namespace tavolk {

class ModeWindow : public QWidget {
    Q_OBJECT
public:
    ModeWindow(TransmitChain& tx, QWidget* parent);
    // Shows, recolours or hides the window as the chain's state says.
    void sync();

signals:
    void chosen();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    TransmitChain& m_tx;
    std::array<QLabel*, 4> m_rows{};
    QWidget* m_header = nullptr;
};

}  // namespace tavolk
